#include "gui/startup/oauth/networkauthcodeflow.h"

namespace cvd::gui {

NetworkAuthCodeFlow::NetworkAuthCodeFlow(quint16 replyPort)
    // Only this machine may deliver the code.
    : m_replyHandler(QHostAddress::LocalHost, replyPort)
{
    m_replyHandler.setCallbackText(QString());
    m_flow.setReplyHandler(&m_replyHandler);
    QObject::connect(&m_flow, &QAbstractOAuth::authorizeWithBrowser, &m_flow, [this](const QUrl& url) {
        if (m_handlers.browse) {
            m_handlers.browse(url);
        }
    });
    QObject::connect(&m_flow, &QAbstractOAuth::statusChanged, &m_flow, [this](QAbstractOAuth::Status status) {
        if (status == QAbstractOAuth::Status::TemporaryCredentialsReceived && m_handlers.codeReceived) {
            m_handlers.codeReceived();
        }
    });
    QObject::connect(&m_flow, &QAbstractOAuth2::error, &m_flow,
                     [this](const QString& error, const QString& description, const QUrl&) {
                         if (m_handlers.failed) {
                             m_handlers.failed(error, description);
                         }
                     });
}

void NetworkAuthCodeFlow::setHandlers(Handlers handlers)
{
    m_handlers = std::move(handlers);
}

bool NetworkAuthCodeFlow::isListening() const
{
    return m_replyHandler.isListening();
}

QString NetworkAuthCodeFlow::callback() const
{
    return m_replyHandler.callback();
}

bool NetworkAuthCodeFlow::start(const QUrl& authorizationUrl, const QString& scope, const QString& clientId)
{
    m_flow.setAuthorizationUrl(authorizationUrl);
    m_flow.setScope(scope);
    m_flow.setClientIdentifier(clientId);
    return m_flow.start();
}

QString NetworkAuthCodeFlow::code() const
{
    return m_flow.code();
}

QString NetworkAuthCodeFlow::state() const
{
    return m_flow.state();
}

void NetworkAuthCodeFlow::callbackReceived(const QVariantMap& data)
{
    m_flow.callbackReceived(data);
}

} // namespace cvd::gui
