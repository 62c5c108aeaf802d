#include "gui/startup/recoveryverificationcontent.h"

#include "gui/startup/startupemailpage.h"
#include "gui/widgets/lineinput.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"

namespace cvd::gui {

void RecoveryVerificationContent::submit(std::function<void()> onDone)
{
    if (!passwordsMatch()) {
        return;
    }
    sendVerification(tl::Ptr<tl::auth::TLPResetEmailPassword>::create(
                         page()->pendingEmail(), codeInput()->text(), passwordInput()->text()),
                     std::move(onDone), [](const Error& error) {
                         StartupPage::logFailure("TLPResetEmailPassword", error.toString());
                         StartupPage::showMessage(tr("Password reset failed."));
                     });
}

} // namespace cvd::gui
