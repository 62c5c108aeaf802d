#pragma once

#include "core/serveraddress.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QSslError;
class QUrl;

namespace cvd::net {

class BackendIpResolver;
struct BackendAddress;

// Keeps the list of back-end endpoints. An update fetches the published list over HTTPS from the
// API host's address as the resolver finds it, else from the built-in address, else from a web
// archive's copy; whatever the outcome it rebuilds the list and emits updated(). Lives on the GUI
// thread; connection threads read the list through the locked accessors.
class DcEndpointsManager : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 Layer = 9010;
    static constexpr int ReplyTimeoutMs = 8000;
    // A reply past this is refused as it arrives.
    static constexpr qint64 MaxReplyBytes = 1024 * 1024;

    // The resolver's HTTPS requests go through the platform environment's shared access manager,
    // or through the manager's own when the environment has none.
    DcEndpointsManager();
    ~DcEndpointsManager() override;

    DcEndpointsManager(const DcEndpointsManager&) = delete;
    DcEndpointsManager& operator=(const DcEndpointsManager&) = delete;

    // An update that asks no source (the deployment serves no list) ends before this returns.
    void updateEndpoints();
    bool isUpdating() const { return m_stage != 0; }

    config::ServerAddress currentEndpoint() const;
    qint32 endpointsCount() const;
    QList<config::ServerAddress> endpoints() const;
    void nextEndpoint();

    // The limit of each request, ReplyTimeoutMs unless set; the resolver's own limit.
    void setReplyTimeoutMs(int timeoutMs);
    void setResolveTimeoutMs(int timeoutMs);

    // "https://<host>:<port>/endpoints/<layer>".
    static QString endpointListUrl(const QString& host);
    // The newest capture's timestamp in a capture index answer; empty unless it has 14 digits.
    static QString newestCaptureTimestamp(const QByteArray& body);

signals:
    void updated();

private:
    void advance();
    void onResolved(const BackendAddress& address);
    void onResolveFailed();
    void loadNetworkConfiguration(const QUrl& url, bool fromAddress);
    void onConfigurationReply(QNetworkReply* reply);
    void loadNetworkConfigurationFromWebArchive(bool allowSnapshot);
    void createWebArchiveSnapshot(const QString& target, std::function<void()> onSuccess,
                                  std::function<void()> onFailure);
    void setCurrentReply(QNetworkReply* reply);
    // Moves what the current reply holds to the body; false, with a log line, past the cap.
    bool takeBody(QNetworkReply* reply);
    void releaseReply(QNetworkReply* reply);
    void onSslErrors(const QList<QSslError>& errors);
    void finishUpdate();
    QNetworkAccessManager* accessManager();
    QNetworkAccessManager* sharedAccessManager();

    mutable QMutex m_mutex;
    qint32 m_stage = 0;
    // The sources this update asked, those the deployment leaves out not counted.
    qint32 m_askedSources = 0;
    qint32 m_currentIndex = 0;
    QList<config::ServerAddress> m_endpoints;
    BackendIpResolver* m_resolver = nullptr;
    QTimer m_replyTimer;
    QNetworkAccessManager* m_accessManager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QMetaObject::Connection m_timeoutConnection;
};

} // namespace cvd::net
