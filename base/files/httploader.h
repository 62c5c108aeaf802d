#pragma once

#include "base/objects/httploader.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QNetworkReply;
class QUrl;

namespace cvd::net {

// One HTTP GET into memory: collects the body, watches the time since the last piece of data and
// reports progress and the end through the requester's two callbacks: the loads of the GIF media.
// Only http and https are loaded, a redirect is followed only when isGifRedirectAllowed agrees, and
// a body past MaxBodyBytes fails the load. GUI thread only.
class HttpLoader : public QObject, public base::HttpLoader
{
    Q_OBJECT

public:
    enum
    {
        New = 0,
    };

    static constexpr qint64 MaxBodyBytes = 16 * 1024 * 1024;
    // The error code of the loader's own time-out.
    static constexpr int TimeoutError = 4;

    HttpLoader(const QString& url, std::function<void()> progress, std::function<void()> finished,
               int timeoutMs);
    ~HttpLoader() override;

    // Aborts the load; no callback follows.
    void stop();
    const QString& errorText() const { return m_errorText; }
    int errorCode() const { return m_errorCode; }

    int state() const override { return m_state; }
    // The body once done, else empty.
    QByteArray data() const override;
    QString errorString() const override { return m_errorText; }
    QString url() const override { return m_url; }
    qint64 receivedBytes() const override { return m_receivedBytes; }
    qint64 totalBytes() const override { return m_totalBytes; }
    void cancel() override { stop(); }

    // The deleter of the shared pointers: stops at once, so that no callback reaches a requester that
    // let go, and deletes at once; from the event loop when the last reference went inside one of
    // the loader's callbacks, which still runs then.
    static void release(HttpLoader* loader);

    // Takes the running request; the worker calls it once.
    void start(QNetworkReply* reply);
    // Fails the load without a request: the address is no http or https one.
    void refuse();

public slots:
    void onFinished();
    void onLoadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onLoadTimeout();
    // Follows a redirect to a GIF service host of the same scheme that reaches no local network host
    // unless the first address did; any other fails the load.
    void onRedirected(const QUrl& target);

private:
    void fail(int code, const QString& text);
    void dropReply();
    void report(const std::function<void()>& callback);

    QString m_url;
    std::function<void()> m_progress;
    std::function<void()> m_finished;
    QByteArray m_data;
    int m_state = New;
    int m_errorCode = 0;
    QString m_errorText;
    qint64 m_totalBytes = 0;
    qint64 m_receivedBytes = 0;
    bool m_tooLarge = false;
    int m_reporting = 0;
    QTimer m_timeoutTimer;
    QPointer<QNetworkReply> m_reply;
};

} // namespace cvd::net
