#pragma once

#include "gui/startup/startupemailpagecontent.h"

namespace cvd::gui {

class TextButton;

// The sign-in with an e-mail address and a password.
class LoginContent : public StartupEmailPageContent
{
    Q_OBJECT

public:
    LoginContent(StartupEmailPage* page, QWidget* parent);

    void reset() override;
    void clearErrors() override;
    int contentHeight() const override;
    bool isValid() const override;
    void submit(std::function<void()> onDone) override;
    void layoutContent() override;

    LineInput* emailInput() const { return m_email; }
    LineInput* passwordInput() const { return m_password; }
    TextButton* forgotButton() const { return m_forgot; }

private:
    LineInput* m_email;
    LineInput* m_password;
    TextButton* m_forgot;
};

} // namespace cvd::gui
