#pragma once

#include "gui/startup/signupbasecontent.h"

namespace cvd::gui {

// The request of a verification code for a new account.
class SignupContent : public SignupBaseContent
{
    Q_OBJECT

public:
    using SignupBaseContent::SignupBaseContent;

    void submit(std::function<void()> onDone) override;
};

} // namespace cvd::gui
