#include "gui/startup/passwordrecoverycontent.h"

#include "gui/widgets/lineinput.h"
#include "tl/generated/auth.h"

namespace cvd::gui {

void PasswordRecoveryContent::submit(std::function<void()> onDone)
{
    sendCodeRequest(tl::Ptr<tl::auth::TLPRequestEmailPasswordRecovery>::create(emailInput()->text()),
                    "TLPRequestEmailPasswordRecovery", false, std::move(onDone));
}

} // namespace cvd::gui
