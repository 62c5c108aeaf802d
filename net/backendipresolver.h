#pragma once

#include "net/backendaddress.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QDnsLookup;
class QNetworkAccessManager;
class QNetworkReply;

namespace cvd::net {

// Finds an IPv4 address of the API host by asking the providers of dnsProviders() one after the
// other, DNS-over-HTTPS services first, then DNS servers; never through the system's resolver.
class BackendIpResolver : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 45000;
    // A DNS-over-HTTPS answer past this is refused as it arrives.
    static constexpr qint64 MaxReplyBytes = 64 * 1024;

    // The HTTPS requests go through the given shared access manager.
    explicit BackendIpResolver(QNetworkAccessManager* accessManager);
    ~BackendIpResolver() override;

    BackendIpResolver(const BackendIpResolver&) = delete;
    BackendIpResolver& operator=(const BackendIpResolver&) = delete;

    // Starts again from the first provider; a query still pending is dropped.
    void resolve();

    // The limit of one resolution, DefaultTimeoutMs unless set.
    void setTimeoutMs(int timeoutMs);
    bool isResolving() const { return m_timer.isActive(); }

    // The first A record of a DNS-over-HTTPS JSON answer; an empty address when there is none.
    static BackendAddress parseJsonAnswer(const QByteArray& body);

signals:
    void resolved(cvd::net::BackendAddress result);
    void failed();

private:
    void askNextProvider();
    void queryDnsServer(const QString& server);
    void queryDnsOverHttps(const QString& urlTemplate);
    void onDnsFinished(QDnsLookup* lookup);
    void onJsonReadyRead(QNetworkReply* reply);
    void onJsonFinished(QNetworkReply* reply);
    void succeed(const BackendAddress& result);
    void dropPendingQuery();

    qint32 m_providerIndex = 0;
    QTimer m_timer;
    QNetworkAccessManager* m_accessManager;
    // The one query in flight; guarded, since a handled query is deleted later.
    QPointer<QDnsLookup> m_lookup;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
};

} // namespace cvd::net
