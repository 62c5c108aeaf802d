/*
 * Posts a block of log text to the collector as a two-part form and tells listeners how it went
 * through a state. send() checks the data and the address, starts the request and moves to
 * Uploading; onReplyFinished() then settles on Sent or Failed and lets the reply go. One reply
 * member serves all uploads, so a new one is refused while another runs.
 */
#include "app/crash/applogsender.h"

#include "app/appservices.h"
#include "app/crash/collectoraddress.h"
#include "app/cvapp.h"
#include "core/applog.h"
#include "core/logcategories.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>

namespace cvd {

namespace {

constexpr const char* Category = "log::sender";

// The guarded pointer turns null when the application object deletes its child, so instance()
// never returns a dead sender.
QPointer<AppLogSender>& instanceSlot()
{
    static QPointer<AppLogSender> sender;
    return sender;
}

} // namespace

AppLogSender::AppLogSender(QObject* parent)
    : QObject(parent)
{}

AppLogSender* AppLogSender::instance()
{
    if (instanceSlot()) {
        return instanceSlot();
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        log(logcat::App, LogLevel::Error, 0, "failed to create log sender instance");
        return nullptr;
    }
    auto* sender = new AppLogSender(app);
    instanceSlot() = sender;
    // Under an application object of another class the sender still works, but its state is not
    // connected to anything here.
    if (auto* cvApp = qobject_cast<CVApp*>(app)) {
        connect(sender, &AppLogSender::stateChanged, cvApp, &CVApp::onLogSenderStateChanged);
    }
    return sender;
}

void AppLogSender::deleteInstance()
{
    delete instanceSlot().data();
}

void AppLogSender::send(const QByteArray& data, const QString& logId)
{
    if (m_state == Uploading) {
        log(Category, LogLevel::Warn, 0, "log upload already started");
        return;
    }
    // setState() ignores a repeated value, so the step through Idle lets a second failure in a row
    // be signalled again.
    setState(Idle);
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (data.isEmpty()) {
        log(Category, LogLevel::Error, 0, "nothing to send");
        setState(Failed);
        return;
    }
    const QUrl url = crashdumps::collectorUrl(Category, QStringLiteral("/add_log"));
    if (url.isEmpty()) {
        setState(Failed);
        return;
    }
    log(Category, LogLevel::Info, 1, "uploading log to server...");
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart user;
    user.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArrayLiteral("form-data; name=\"user\""));
    user.setBody(logId.toLatin1());
    form->append(user);
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArrayLiteral("form-data; name=\"log\"; filename=\"log\""));
    file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    file.setBody(data);
    form->append(file);

    m_reply = networkPost(url, form);
    if (!m_reply) {
        // No reply exists to own the form, so it is freed here.
        delete form;
        setState(Failed);
        return;
    }
    // The form must live as long as the request reads from it; as a child of the reply it is
    // deleted with it.
    form->setParent(m_reply);
    connect(m_reply, &QNetworkReply::finished, this, &AppLogSender::onReplyFinished);
    setState(Uploading);
}

// The outcome rests on the reply's error code alone; the collector's answer text is not read.
void AppLogSender::onReplyFinished()
{
    if (!m_reply) {
        log(Category, LogLevel::Error, 0, "reply, without active request");
        setState(Failed);
        return;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error != QNetworkReply::NoError) {
        log(Category, LogLevel::Error, 0,
            QStringLiteral("network error (%0)").replace(QLatin1String("%0"), QString::number(int(error))));
        setState(Failed);
    } else {
        setState(Sent);
    }
    m_reply->deleteLater();
    m_reply = nullptr;
}

void AppLogSender::setState(qint32 state)
{
    if (m_state != state) {
        m_state = state;
        emit stateChanged(state);
    }
}

} // namespace cvd
