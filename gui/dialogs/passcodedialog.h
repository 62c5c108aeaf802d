#pragma once

#include "gui/widgets/dialog.h"

namespace cvd::gui {

class LineInput;
class ShellApplication;

// Sets the local passcode that seals the second settings file and guards the lock screen. It
// closes only when the application took the passcode; a refusal shows and the dialog stays.
class PasscodeDialog : public Dialog
{
    Q_OBJECT

public:
    static constexpr int MaxLength = 6;

    explicit PasscodeDialog(ShellApplication* application);

    LineInput* passcodeInput() const { return m_passcode; }
    LineInput* repeatInput() const { return m_repeat; }

    void onShown() override;
    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    ShellApplication* m_application;
    LineInput* m_passcode;
    LineInput* m_repeat;
};

} // namespace cvd::gui
