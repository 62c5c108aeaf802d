/*
 * Signs the user in through a provider's page in a web view. prepare() asks for the server
 * configuration, and startAttempt() checks every requirement before it shows the view and starts
 * the flow. The flow reports back through handlers: an address to open, a code received, or a
 * failure. The code goes to the server, and the authorization it returns is stored before the
 * organization page opens. A failed attempt ends in a box whose Try Again runs prepare() once
 * more.
 */
#include "gui/startup/startupoauthpage.h"

#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "core/deploymentsettings.h"
#include "core/environment.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/oauth/oauthcodeflow.h"
#include "gui/startup/oauth/oauthmodule.h"
#include "gui/startup/startupscreen.h"
#include "gui/web/webview.h"
#include "gui/web/webviewfactory.h"
#include "gui/widgets/messagebox.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"

namespace cvd::gui {

namespace {

// Every value but the one tested gives the Azure type, so a further provider needs its own branch
// here.
tl::Ptr<tl::auth::TLOAuthType> providerType(quint32 type)
{
    if (type == config::OAuthClientConfig::TypeQuarlen) {
        return tl::Ptr<tl::auth::TL_oAuthTypeQuarlen>::create();
    }
    return tl::Ptr<tl::auth::TL_oAuthTypeAzure>::create();
}

} // namespace

// Refuses plain http, a text without a scheme and an address without a host. QUrl lower-cases the
// scheme, so one written in capitals passes as well.
bool StartupOAuthPage::isUsableAuthorizationUrl(const QString& url)
{
    const QUrl parsed(url);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty();
}

StartupOAuthPage::StartupOAuthPage(QWidget* parent, quint16 replyPort, OAuthModule* module)
    : StartupPage(parent, NoLogo | NoDoneButton | NoBackButton | NoTopMargin, UnlimitedWidth)
    , m_flow((module != nullptr ? *module : OAuthModule::instance()).createFlow(replyPort))
    , m_config(config::currentOAuthClientConfig())
    , m_view(WebViewFactory::create(this))
    , m_replyPort(replyPort)
{
    if (m_view != nullptr) {
        // Shown once an attempt has the provider's page.
        m_view->hide();
        // The provider's page gone during an attempt ends it; another starts from the failure box.
        m_view->setFailureHandler([this] {
            // A visible view marks a running attempt. Once it is hidden, as after the code has
            // arrived, the end of the page is no failure, and hiding it first keeps a second
            // report from opening another box.
            if (!m_view->isHidden()) {
                m_view->hide();
                logFailure("OAuth2 failed:", QStringLiteral("the provider's page ended"));
                showFailureBox();
            }
        });
    }
    if (m_flow != nullptr) {
        OAuthCodeFlow::Handlers handlers;
        handlers.browse = [this](const QUrl& url) {
            if (m_view != nullptr) {
                m_view->setUrl(url);
            }
        };
        handlers.codeReceived = [this] { onCodeReceived(); };
        handlers.failed = [this](const QString& error, const QString& description) {
            onFlowError(error, description);
        };
        m_flow->setHandlers(std::move(handlers));
    }
}

StartupOAuthPage::~StartupOAuthPage() = default;

// Starts the first attempt and, through the failure box, each further one.
void StartupOAuthPage::prepare()
{
    setBusy(true);
    relayout();
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (manager == nullptr) {
        // Without a manager there is no configuration to ask for; false leads to the failure box.
        startAttempt(false);
        return;
    }
    // The answer may come after the page is destroyed, so the callback holds a QPointer, which is
    // null by then.
    manager->requestServerConfig([page = QPointer<StartupOAuthPage>(this)](bool ready) {
        if (page != nullptr) {
            page->startAttempt(ready);
        }
    });
}

void StartupOAuthPage::startAttempt(bool configReady)
{
    if (m_view == nullptr) {
        logFailure("OAuth2 failed:", QStringLiteral("no web view"));
        showFailureBox();
        return;
    }
    if (m_flow == nullptr) {
        logFailure("OAuth2 failed:", QStringLiteral("no OAuth module"));
        showFailureBox();
        return;
    }
    // The code comes only to a handler of this machine that listens, from an https provider.
    if (!m_flow->isListening()) {
        logFailure("OAuth2 failed:",
                   QStringLiteral("the reply handler does not listen on port %1").arg(m_replyPort));
        showFailureBox();
        return;
    }
    // Read again because the configuration may have changed since the constructor ran. The copy in
    // m_config stays fixed for the attempt, so onCodeReceived() names the provider that issued the
    // code.
    const config::OAuthClientConfig current = config::currentOAuthClientConfig();
    if (!configReady || !isUsableAuthorizationUrl(current.authorizationUrl)) {
        showFailureBox();
        return;
    }
    m_config = current;
    setBusy(false);
    // Every attempt starts without the web state of the one before.
    m_view->newPage({config::DeploymentSettings::current().pinnedCertificates, false});
    // Shown before the flow starts, because the failure handler ignores a hidden view and would
    // miss a page that ends early.
    m_view->show();
    if (!m_flow->start(QUrl(m_config.authorizationUrl), m_config.scope, m_config.clientId)) {
        showFailureBox();
    }
}

void StartupOAuthPage::onCodeReceived()
{
    // Hidden before the request goes out, so the end of the provider's page from now on is not
    // taken for a failure.
    if (m_view != nullptr) {
        m_view->hide();
    }
    setBusy(true);
    send(tl::Ptr<tl::auth::TLPAuthorizeByOAuth>::create(providerType(m_config.type), m_flow->code(),
                                                        m_flow->callback()),
         rpc::RpcCallbackEx<tl::auth::TLAuthorization>::create(
             [this](const tl::auth::TLAuthorization& authorization) {
                 setBusy(false);
                 if (base::AccountManager* accounts = base::AccountManager::instance()) {
                     // Stored before proceed(), so the next page opens with the authorization in
                     // place.
                     accounts->updateAuthorization(authorization, 1);
                 }
                 proceed();
             },
             [this](const Error& error) {
                 setBusy(false);
                 // The server already holds an authorization, so another attempt would not help:
                 // the client logs out and no failure box is shown.
                 if (error.toString() == QLatin1String("Error::BadRequestAlreadyAuthorized")) {
                     logFailure("TLPAuthorizeByOAuth", QStringLiteral("already authorized"));
                     if (base::CVAppManager* manager = base::CVAppManager::instance()) {
                         manager->logout();
                     }
                     return;
                 }
                 logFailure("TLPAuthorizeByOAuth", error.toString());
                 showFailureBox();
             }),
         {5000, 3}, 0, nullptr);
}

void StartupOAuthPage::onFlowError(const QString& error, const QString& description)
{
    logFailure("OAuth2 failed:", error + QLatin1Char(' ') + description);
    showFailureBox();
}

// Clicks outside are ignored, so the user has to choose: a new attempt through prepare(), or the
// end of the application.
void StartupOAuthPage::showFailureBox()
{
    auto* box = new MessageBox(tr("Authorization failed.\n"), tr("Try Again"), tr("Quit"), true);
    m_failureBox = box;
    connect(box, &MessageBox::confirmed, this, &StartupOAuthPage::prepare);
    connect(box, &MessageBox::canceled, this, [] {
        if (base::CVAppManager* manager = base::CVAppManager::instance()) {
            manager->stop(AppExitReasons::UserQuit);
        }
    });
    UiFacade::instance()->showDialog(box, OutsideClick::Ignored, OtherDialogs::Kept);
}

MessageBox* StartupOAuthPage::failureBox() const
{
    return m_failureBox;
}

void StartupOAuthPage::proceed()
{
    if (StartupScreen* screen = startupScreen()) {
        screen->moveToPage(StartupScreen::OrganizationPage);
    }
}

int StartupOAuthPage::contentHeight() const
{
    // The provider's page gets all the height there is, since its own size is not known here.
    return availableHeight();
}

void StartupOAuthPage::layoutContent()
{
    if (m_view != nullptr) {
        m_view->setGeometry(contentRect());
    }
}

} // namespace cvd::gui
