#include "gui/startup/startuppasswordpage.h"

#include "base/context/phonewithplus.h"
#include "base/manager/accountmanager.h"
#include "core/globalconfig.h"
#include "gui/startup/startupscreen.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"

namespace cvd::gui {

StartupPasswordPage::StartupPasswordPage(QWidget* parent)
    : StartupPage(parent, NoLogo, px(250))
    , m_password(new LineInput(this, tr("Password"), 0, guiStyle().font(FontSlot::StartupText),
                               guiStyle().font(FontSlot::InputTitle), 0, LineInput::AnyText))
    , m_description(
          new Label(this,
                    tr("Two-Step verification enabled. Your account is protected with an additional "
                       "password."),
                    guiStyle().font(FontSlot::StartupText), Qt::AlignHCenter))
{
    setTitle(tr("Your Password"), guiStyle().font(FontSlot::StartupTitle));
    m_password->setEchoMode(QLineEdit::Password);
    setFocusProxy(m_password);
    setDoneActive(false);
    connect(m_password, &QLineEdit::textChanged, this, &StartupPasswordPage::onInputPasswordTextChanged);
}

void StartupPasswordPage::onInputPasswordTextChanged(const QString& text)
{
    m_password->setError(false, QString());
    setDoneActive(!text.isEmpty());
}

void StartupPasswordPage::prepare()
{
    setBusy(false);
    m_password->clear();
    setDoneActive(false);
    relayout();
}

bool StartupPasswordPage::canProceed()
{
    StartupScreen* screen = startupScreen();
    const QString password = m_password->text();
    if (password.isEmpty() || screen == nullptr) {
        return false;
    }
    setBusy(true);
    const SentCodeInfo& sent = screen->sentCode();
    send(tl::Ptr<tl::auth::TLPAuthorizeAccount>::create(base::phoneWithPlus(config::lastLoginPhone()),
                                                        sent.phoneCodeHash, sent.code, password),
         rpc::RpcCallbackEx<tl::auth::TLAuthorization>::create(
             [this](const tl::auth::TLAuthorization& authorization) {
                 setBusy(false);
                 if (base::AccountManager* accounts = base::AccountManager::instance()) {
                     accounts->updateAuthorization(authorization, 1);
                 }
                 if (StartupScreen* target = startupScreen()) {
                     target->setSentCode(SentCodeInfo());
                     target->moveToPage(StartupScreen::isAuthorized() ? StartupScreen::OrganizationPage
                                                                      : StartupScreen::PhonePage);
                 }
             },
             [this](const Error& error) {
                 logFailure("TLPAuthorizeAccount", error.toString());
                 setBusy(false);
                 if (error.toString() == QLatin1String("Error::BadRequestPasswordInvalid")) {
                     showErrorMessage(tr("Incorrect Password"));
                     m_password->setError(true, QString());
                 } else {
                     showErrorMessage(tr("Authorization failed."));
                 }
             }),
         {5000, 3}, 0, nullptr);
    return false;
}

void StartupPasswordPage::back()
{
    if (StartupScreen* screen = startupScreen()) {
        screen->setSentCode(SentCodeInfo());
        screen->toBegin();
    }
}

int StartupPasswordPage::contentHeight() const
{
    return m_password->height() + m_description->height() + px(24);
}

void StartupPasswordPage::layoutContent()
{
    const QRect content = contentRect();
    m_password->resize(content.width(), m_password->height());
    m_password->move(content.left(), content.top());
    m_description->setMaxWidth(content.width());
    m_description->move(content.left() + (content.width() - m_description->width()) / 2,
                        m_password->geometry().bottom() + 1 + px(24));
}

} // namespace cvd::gui
