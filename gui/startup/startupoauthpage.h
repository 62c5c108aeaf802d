#pragma once

#include "core/oauthclientconfig.h"
#include "gui/startup/startuppage.h"
#include "rpc/rpcsender.h"

#include <QPointer>

#include <memory>

namespace cvd::gui {

class MessageBox;
class OAuthCodeFlow;
class OAuthModule;
class WebView;

// Single sign-on through an identity provider whose sign-in page shows in an embedded view: the
// provider redirects to a reply handler on the loopback address, and the back end exchanges the
// code it brings for the user's authorization.
class StartupOAuthPage : public StartupPage, public rpc::RpcSender
{
    Q_OBJECT

public:
    static constexpr quint16 ReplyPort = 1337;

    // The flow comes from the module (the program's own by default).
    explicit StartupOAuthPage(QWidget* parent, quint16 replyPort = ReplyPort, OAuthModule* module = nullptr);
    ~StartupOAuthPage() override;

    void prepare() override;

    // The flow with its reply handler; null where the OAuth module does not load.
    OAuthCodeFlow* flow() const { return m_flow.get(); }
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
    void onCodeReceived();
    void onFlowError(const QString& error, const QString& description);
    void showFailureBox();

    std::unique_ptr<OAuthCodeFlow> m_flow;
    config::OAuthClientConfig m_config;
    WebView* m_view;
    quint16 m_replyPort;
    QPointer<MessageBox> m_failureBox;
};

} // namespace cvd::gui
