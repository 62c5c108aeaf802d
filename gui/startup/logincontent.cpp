#include "gui/startup/logincontent.h"

#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "gui/startup/startupemailpage.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/textbutton.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"

namespace cvd::gui {

LoginContent::LoginContent(StartupEmailPage* page, QWidget* parent)
    : StartupEmailPageContent(page, parent)
    , m_email(makeEmailInput())
    , m_password(makePasswordInput(tr("Password")))
    , m_forgot(new TextButton(this, tr("Forgot Password?"), 0, guiStyle().color(ColorSlot::ButtonAccent),
                              guiStyle().color(ColorSlot::InfoLabel), guiStyle().font(FontSlot::RowSmall)))
{
    setFocusProxy(m_email);
    connect(m_forgot, &TextButton::clicked, page, &StartupEmailPage::showRecovery);
}

void LoginContent::reset()
{
    m_email->clear();
    m_password->clear();
    clearErrors();
}

void LoginContent::clearErrors()
{
    m_email->setError(false, QString());
    m_password->setError(false, QString());
}

int LoginContent::contentHeight() const
{
    return m_email->height() + m_password->height() + m_forgot->height() + 3 * spacing();
}

bool LoginContent::isValid() const
{
    return m_email->isValid() && m_password->isValid();
}

void LoginContent::submit(std::function<void()> onDone)
{
    page()->setBusy(true);
    send(tl::Ptr<tl::auth::TLPSignInByEmail>::create(m_email->text(), m_password->text()),
         rpc::RpcCallbackEx<tl::auth::TLAuthorization>::create(
             [this, onDone](const tl::auth::TLAuthorization& authorization) {
                 page()->setBusy(false);
                 if (base::AccountManager* accounts = base::AccountManager::instance()) {
                     accounts->updateAuthorization(authorization, 2);
                 }
                 onDone();
             },
             [this](const Error& error) {
                 StartupPage::logFailure("TLPSignInByEmail", error.toString());
                 page()->setBusy(false);
                 if (error.toString() == QLatin1String("Error::BadRequestAlreadyAuthorized")) {
                     if (base::CVAppManager* manager = base::CVAppManager::instance()) {
                         manager->logout();
                     }
                 }
                 if (error.toString() == QLatin1String("Error::BadRequestPasswordInvalid")) {
                     StartupPage::showMessage(tr("Incorrect Password"));
                 } else {
                     StartupPage::showMessage(tr("Authorization failed."));
                 }
             }),
         {5000, 3}, 0, nullptr);
}

void LoginContent::layoutContent()
{
    m_email->resize(width(), m_email->height());
    m_email->move(0, 0);
    m_password->resize(width(), m_password->height());
    m_password->move(0, m_email->geometry().bottom() + 1 + spacing());
    m_forgot->move(0, m_password->geometry().bottom() + 1 + 2 * spacing());
}

} // namespace cvd::gui
