/*
 * Runs one download as a small state machine around a network reply. start() arms the timer and
 * connects the reply; onLoadProgress() then gathers the body and onFinished() settles the result,
 * both through queued connections, while redirects are judged directly. A time-out, an oversized
 * body or a refused redirect first leaves its mark in the members and then aborts the reply, so
 * the outcome is still settled and reported in onFinished().
 */
#include "base/files/httploader.h"

#include "base/files/redirectcheck.h"

#include <QNetworkReply>
#include <QUrl>

namespace cvd::net {

HttpLoader::HttpLoader(const QString& url, std::function<void()> progress, std::function<void()> finished,
                       int timeoutMs)
    : m_url(url)
    , m_progress(std::move(progress))
    , m_finished(std::move(finished))
{
    m_timeoutTimer.setObjectName(QStringLiteral("timeoutTimer"));
    m_timeoutTimer.setSingleShot(true);
    m_timeoutTimer.setInterval(timeoutMs);
    connect(&m_timeoutTimer, &QTimer::timeout, this, &HttpLoader::onLoadTimeout);
}

HttpLoader::~HttpLoader()
{
    m_timeoutTimer.stop();
    m_state = Cancelled;
    if (m_reply) {
        // Disconnected before the abort, since abort() emits finished() and nothing should be
        // queued for an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        dropReply();
    }
}

void HttpLoader::release(HttpLoader* loader)
{
    loader->stop();
    // The callback that let go is a function object held by this loader and is still running, so
    // deleting now would destroy it in the middle of its own call.
    if (loader->m_reporting > 0) {
        loader->deleteLater();
    } else {
        delete loader;
    }
}

void HttpLoader::report(const std::function<void()>& callback)
{
    if (callback) {
        ++m_reporting;
        callback();
        --m_reporting;
    }
}

QByteArray HttpLoader::data() const
{
    return m_state == Done ? m_data : QByteArray();
}

void HttpLoader::stop()
{
    m_timeoutTimer.stop();
    m_state = Cancelled;
    if (m_reply) {
        // A running reply emits finished() on abort; the queued onFinished() then sees Cancelled
        // and only drops the reply.
        m_reply->abort();
    }
}

void HttpLoader::start(QNetworkReply* reply)
{
    if (m_reply || m_state == Loading) {
        return;
    }
    m_state = Loading;
    m_errorCode = 0;
    m_errorText.clear();
    m_totalBytes = 0;
    m_receivedBytes = 0;
    m_data.clear();
    m_reply = reply;
    m_timeoutTimer.start();
    connect(reply, &QNetworkReply::finished, this, &HttpLoader::onFinished, Qt::QueuedConnection);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpLoader::onLoadProgress, Qt::QueuedConnection);
    connect(reply, &QNetworkReply::redirected, this, &HttpLoader::onRedirected);
}

void HttpLoader::onRedirected(const QUrl& target)
{
    if (!m_reply || m_state != Loading) {
        return;
    }
    if (isGifRedirectAllowed(QUrl(m_url, QUrl::TolerantMode), target)) {
        emit m_reply->redirectAllowed();
        return;
    }
    m_timeoutTimer.stop();
    // Set before the abort: onFinished() then meets OperationCanceledError, which overwrites
    // nothing here, and reports this error.
    fail(QNetworkReply::InsecureRedirectError, QStringLiteral("Http redirect refused"));
    m_reply->abort();
}

void HttpLoader::refuse()
{
    m_errorCode = QNetworkReply::ProtocolUnknownError;
    m_errorText = QStringLiteral("Unsupported URL scheme");
    m_state = Failed;
    // Reported from the event loop, as every other end.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A stop() made before this runs has set Cancelled, and the requester hears nothing.
            if (m_state == Failed) {
                report(m_finished);
            }
        },
        Qt::QueuedConnection);
}

void HttpLoader::onLoadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (bytesReceived <= 0 || !m_reply || m_state != Loading || m_tooLarge) {
        return;
    }
    m_receivedBytes = bytesReceived;
    if (bytesTotal > 0) {
        m_totalBytes = bytesTotal;
    }
    m_data.append(m_reply->readAll());
    // The announced length counts too: a reply announcing 20000000 bytes is aborted at its first
    // piece, against a limit of 16777216. A body of exactly the limit passes.
    if (m_totalBytes > MaxBodyBytes || m_data.size() > MaxBodyBytes) {
        m_tooLarge = true;
        m_data.clear();
        m_timeoutTimer.stop();
        m_reply->abort();
        return;
    }
    // Restarted with each piece, so the interval limits the silence between pieces, not the whole
    // download.
    m_timeoutTimer.start();
    report(m_progress);
}

void HttpLoader::onLoadTimeout()
{
    m_timeoutTimer.stop();
    m_errorCode = TimeoutError;
    m_errorText = QStringLiteral("Http connection timeout");
    // Cancelled together with TimeoutError marks a time-out, unlike a plain stop(). If the reply
    // had already ended without an error, onFinished() still makes the load Done.
    m_state = Cancelled;
    if (m_reply) {
        m_reply->abort();
    }
}

void HttpLoader::onFinished()
{
    m_timeoutTimer.stop();
    if (!m_reply) {
        return;
    }
    if (m_state == Cancelled && m_errorCode != TimeoutError) {
        // Stopped, also after the reply had ended: nothing is reported.
        dropReply();
        return;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    if (!m_tooLarge && error == QNetworkReply::NoError) {
        m_data.append(m_reply->readAll());
        m_tooLarge = m_data.size() > MaxBodyBytes;
    }
    if (m_tooLarge) {
        // Also when the reply had already ended before the abort: what it holds is cut short.
        m_data.clear();
        fail(QNetworkReply::UnknownContentError, QStringLiteral("Http response too large"));
    } else if (error == QNetworkReply::NoError) {
        m_state = Done;
        m_errorCode = 0;
        m_errorText.clear();
        m_totalBytes = m_data.size();
    } else if (error != QNetworkReply::OperationCanceledError) {
        fail(error, m_reply->errorString());
    } else if (m_errorCode == TimeoutError) {
        m_state = Failed;
    }
    dropReply();
    // A stopped load reports nothing; a timed-out one reports its error.
    if (m_state != Cancelled) {
        report(m_finished);
    }
}

void HttpLoader::fail(int code, const QString& text)
{
    m_state = Failed;
    m_errorCode = code;
    m_errorText = text;
}

void HttpLoader::dropReply()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

} // namespace cvd::net
