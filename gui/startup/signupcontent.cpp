#include "gui/startup/signupcontent.h"

#include "gui/widgets/lineinput.h"
#include "tl/generated/auth.h"

namespace cvd::gui {

void SignupContent::submit(std::function<void()> onDone)
{
    sendCodeRequest(tl::Ptr<tl::auth::TLPRequestEmailConfirmation>::create(emailInput()->text()),
                    "TLPRequestEmailConfirmation", true, std::move(onDone));
}

} // namespace cvd::gui
