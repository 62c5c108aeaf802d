#include "gui/startup/startuporganizationsignuppage.h"

#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/peerid.h"
#include "core/currentauthkey.h"
#include "core/globalconfig.h"
#include "gui/startup/startupscreen.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"

namespace cvd::gui {

StartupOrganizationSignupPage::StartupOrganizationSignupPage(QWidget* parent)
    : StartupPage(parent, 0, px(300))
    , m_name(new LineInput(this, tr("Name"), 0, guiStyle().font(FontSlot::StartupText),
                           guiStyle().font(FontSlot::InputTitle), 0, LineInput::AnyText))
    , m_lastName(new LineInput(this, tr("Last Name"), 0, guiStyle().font(FontSlot::StartupText),
                               guiStyle().font(FontSlot::InputTitle), 0, LineInput::AnyText))
{
    setTitle(tr("Registration"), guiStyle().font(FontSlot::StartupTitle));
    setFocusProxy(m_name);
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { setDoneActive(!text.isEmpty()); });
}

void StartupOrganizationSignupPage::prepare()
{
    setBusy(false);
    setDoneActive(false);
    m_name->clear();
    m_lastName->clear();
    const StartupScreen* screen = startupScreen();
    // Plain text: a community's name shows as it stands.
    setSubtitle(
        QStringLiteral("\"%1\"").arg(screen != nullptr ? screen->selectedOrganizationName() : QString()));
    relayout();
}

bool StartupOrganizationSignupPage::canProceed()
{
    const StartupScreen* screen = startupScreen();
    if (m_name->text().isEmpty() || screen == nullptr) {
        return false;
    }
    setBusy(true);
    send(tl::Ptr<tl::auth::TLPRegisterUser>::create(screen->selectedOrganizationId(), m_name->text(),
                                                    m_lastName->text()),
         rpc::RpcCallbackEx<tl::auth::TLAuthorization>::create(
             [this](const tl::auth::TLAuthorization& authorization) {
                 setBusy(false);
                 if (base::AccountManager* accounts = base::AccountManager::instance()) {
                     accounts->updateAuthorization(authorization, config::currentAuthKey().kind);
                 }
                 proceed();
             },
             [this](const Error& error) {
                 logFailure("TLPRegisterUser", error.toString());
                 setBusy(false);
                 showErrorMessage(tr("Failed to register user."));
             }),
         {5000, 3}, 0, nullptr);
    return false;
}

void StartupOrganizationSignupPage::proceed()
{
    const StartupScreen* screen = startupScreen();
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (screen != nullptr && manager != nullptr) {
        manager->activateContext(screen->selectedOrganizationId(), base::PeerId(), false);
    }
}

void StartupOrganizationSignupPage::back()
{
    if (StartupScreen* screen = startupScreen()) {
        screen->back();
    }
}

int StartupOrganizationSignupPage::contentHeight() const
{
    return m_name->height() + px(24) + m_lastName->height();
}

void StartupOrganizationSignupPage::layoutContent()
{
    const QRect content = contentRect();
    m_name->resize(content.width(), m_name->height());
    m_lastName->resize(content.width(), m_lastName->height());
    m_name->move(content.left(), content.top());
    m_lastName->move(content.left(), m_name->geometry().bottom() + 1 + px(24));
}

} // namespace cvd::gui
