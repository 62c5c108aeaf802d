#pragma once

#include "gui/startup/verificationbasecontent.h"

namespace cvd::gui {

// The new account by e-mail: the code, a password, and the account made and signed in.
class SignupVerificationContent : public VerificationBaseContent
{
    Q_OBJECT

public:
    using VerificationBaseContent::VerificationBaseContent;

    void submit(std::function<void()> onDone) override;
};

} // namespace cvd::gui
