#pragma once

#include "core/oauthclientconfig.h"
#include "gui/startup/startuppage.h"
#include "rpc/rpcsender.h"

#include <QPointer>

class QOAuthHttpServerReplyHandler;

namespace cvd {
class OAuth2CustomFlow;
}

namespace cvd::gui {

class MessageBox;
class WebView;

// Single sign-on through an identity provider whose sign-in page shows in an embedded view: the
// provider redirects to a reply handler on the loopback address, and the back end exchanges the
// code it brings for the user's authorization.
class StartupOAuthPage : public StartupPage, public rpc::RpcSender
{
    Q_OBJECT

public:
    static constexpr quint16 ReplyPort = 1337;

    explicit StartupOAuthPage(QWidget* parent, quint16 replyPort = ReplyPort);
    ~StartupOAuthPage() override;

    void prepare() override;

    OAuth2CustomFlow* flow() const { return m_flow; }
    QOAuthHttpServerReplyHandler* replyHandler() const { return m_replyHandler; }
    // The provider's page; null where the web module does not load.
    WebView* view() const { return m_view; }
    // The failure box while it is open.
    MessageBox* failureBox() const;
    // An attempt may start only with an https provider address and a listening reply handler.
    static bool isUsableAuthorizationUrl(const QString& url);

protected:
    int contentHeight() const override;
    void layoutContent() override;
    void back() override {}
    bool canProceed() override { return false; }
    void proceed() override;

private:
    // The rest of an attempt once the server configuration is up to date.
    void startAttempt(bool configReady);
    void onStatusChanged(int status);
    void onFlowError(const QString& error, const QString& description);
    void showFailureBox();

    OAuth2CustomFlow* m_flow;
    config::OAuthClientConfig m_config;
    WebView* m_view;
    QOAuthHttpServerReplyHandler* m_replyHandler;
    quint16 m_replyPort;
    QPointer<MessageBox> m_failureBox;
};

} // namespace cvd::gui
