#pragma once

#include "gui/startup/verificationbasecontent.h"

namespace cvd::gui {

// The new password after a recovery: the code, the password, and the account signed in.
class RecoveryVerificationContent : public VerificationBaseContent
{
    Q_OBJECT

public:
    using VerificationBaseContent::VerificationBaseContent;

    void submit(std::function<void()> onDone) override;
};

} // namespace cvd::gui
