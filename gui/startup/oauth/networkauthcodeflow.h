#pragma once

#include "gui/startup/oauth/oauth2customflow.h"
#include "gui/startup/oauth/oauthcodeflow.h"

#include <QOAuthHttpServerReplyHandler>

namespace cvd::gui {

// The flow on Qt NetworkAuth: the module's side of OAuthCodeFlow.
class NetworkAuthCodeFlow final : public OAuthCodeFlow
{
public:
    explicit NetworkAuthCodeFlow(quint16 replyPort);

    void setHandlers(Handlers handlers) override;
    bool isListening() const override;
    QString callback() const override;
    bool start(const QUrl& authorizationUrl, const QString& scope, const QString& clientId) override;
    QString code() const override;
    QString state() const override;
    void callbackReceived(const QVariantMap& data) override;

private:
    // The handler outlives the flow, which points at it.
    QOAuthHttpServerReplyHandler m_replyHandler;
    OAuth2CustomFlow m_flow;
    Handlers m_handlers;
};

} // namespace cvd::gui
