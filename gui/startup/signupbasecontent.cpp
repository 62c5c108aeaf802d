#include "gui/startup/signupbasecontent.h"

#include "gui/startup/startupemailpage.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/cvlrequest.h"
#include "tl/generated/tl.h"

namespace cvd::gui {

SignupBaseContent::SignupBaseContent(StartupEmailPage* page, QWidget* parent, const QString& labelText)
    : StartupEmailPageContent(page, parent)
    , m_label(new Label(this, labelText, guiStyle().font(FontSlot::StartupLabel)))
    , m_email(makeEmailInput())
{
    m_label->setVisible(!labelText.isEmpty());
    setFocusProxy(m_email);
}

void SignupBaseContent::reset()
{
    m_email->clear();
    clearErrors();
}

void SignupBaseContent::clearErrors()
{
    m_email->setError(false, QString());
}

int SignupBaseContent::contentHeight() const
{
    return (m_label->text().isEmpty() ? 0 : m_label->height() + 2 * spacing()) + m_email->height();
}

bool SignupBaseContent::isValid() const
{
    return m_email->isValid();
}

void SignupBaseContent::layoutContent()
{
    int y = 0;
    if (!m_label->text().isEmpty()) {
        m_label->move(0, 0);
        y = m_label->height() + 2 * spacing();
    }
    m_email->resize(width(), m_email->height());
    m_email->move(0, y);
}

void SignupBaseContent::sendCodeRequest(const tl::Ptr<tl::core::CVLRequest>& request, const char* name,
                                        bool conflictToLogin, std::function<void()> onDone)
{
    page()->setPendingEmail(m_email->text());
    page()->setBusy(true);
    send(request,
         rpc::RpcCallbackEx<tl::CVLVoid>::create(
             [this, onDone](const tl::CVLVoid&) {
                 page()->setBusy(false);
                 onDone();
             },
             [this, name, conflictToLogin, onDone](const Error& error) {
                 const QString errorName = error.toString();
                 StartupPage::logFailure(name, errorName);
                 if (errorName == QLatin1String("Error::AlreadyProcessed")) {
                     StartupPage::showMessage(tr("Code was sent. Please check your inbox."));
                     onDone();
                 } else if (errorName == QLatin1String("Error::BadRequestTooManyAttempts")) {
                     StartupPage::showMessage(tr("Too many retries. Please wait for a while."));
                 } else if (conflictToLogin && errorName == QLatin1String("Error::Conflict")) {
                     StartupPage::showMessage(tr("Email already registered. Please login to continue."));
                     page()->setCurrentContent(StartupEmailPage::Login, true);
                 } else {
                     StartupPage::showMessage(tr("Failed to send email confirmation."));
                 }
                 page()->setBusy(false);
             }),
         {5000, 3}, 0, nullptr);
}

} // namespace cvd::gui
