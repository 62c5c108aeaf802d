#pragma once

#include "gui/startup/sentcodeinfo.h"
#include "gui/widgets/dialog.h"

#include <array>

namespace cvd::gui {

class FlatButton;

// Lets the user choose how the sign-in code is sent again: one button per delivery type the
// server offers for the pending code.
class SecureCodeResendDialog : public Dialog
{
    Q_OBJECT

public:
    explicit SecureCodeResendDialog(const SentCodeInfo& info);

    FlatButton* button(int type) const { return m_buttons.at(std::size_t(type)); }

    int contentHeight() const override;
    void layoutContent() override;

signals:
    void resend(int type);

private:
    SentCodeInfo m_info;
    std::array<FlatButton*, 3> m_buttons{};
};

} // namespace cvd::gui
