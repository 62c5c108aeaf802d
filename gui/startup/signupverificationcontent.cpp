#include "gui/startup/signupverificationcontent.h"

#include "base/manager/cvappmanager.h"
#include "gui/startup/startupemailpage.h"
#include "gui/widgets/lineinput.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"

namespace cvd::gui {

void SignupVerificationContent::submit(std::function<void()> onDone)
{
    if (!passwordsMatch()) {
        return;
    }
    sendVerification(
        tl::Ptr<tl::auth::TLPSignUpByEmail>::create(page()->pendingEmail(), passwordInput()->text(),
                                                    codeInput()->text()),
        std::move(onDone), [this](const Error& error) {
            const QString name = error.toString();
            StartupPage::logFailure("TLPSignUpByEmail", name);
            if (name == QLatin1String("Error::BadRequestAlreadyAuthorized")) {
                if (base::CVAppManager* manager = base::CVAppManager::instance()) {
                    manager->logout();
                }
            } else if (name == QLatin1String("Error::BadRequestTooManyAttempts")) {
                StartupPage::showMessage(tr("Too many retries.\nPlease start over"));
                reset();
                page()->setCurrentContent(StartupEmailPage::Signup, true);
            } else if (name == QLatin1String("Error::BadRequestCodeExpired")) {
                StartupPage::showMessage(tr("Code expired.\nPlease start over."));
                reset();
                page()->setCurrentContent(StartupEmailPage::Signup, true);
            } else if (name == QLatin1String("Error::BadRequestCodeInvalid")) {
                StartupPage::showMessage(tr("You have entered an invalid code.\nPlease try again."));
            } else {
                StartupPage::showMessage(tr("Authorization failed."));
            }
        });
}

} // namespace cvd::gui
