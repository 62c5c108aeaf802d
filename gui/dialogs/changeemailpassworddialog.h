#pragma once

#include "base/api/apiwrapper.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

class LineInput;

// Changes the account's e-mail password: the current one, the new one twice. Every field must
// hold a password of the server's shortest length or more, without white space.
class ChangeEmailPasswordDialog : public Dialog
{
    Q_OBJECT

public:
    ChangeEmailPasswordDialog();

    LineInput* currentInput() const { return m_current; }
    LineInput* newInput() const { return m_new; }
    LineInput* confirmationInput() const { return m_confirmation; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    // Sends the account's request; its end cancels it.
    base::ApiWrapper m_api{nullptr};
    LineInput* m_current;
    LineInput* m_new;
    LineInput* m_confirmation;
};

} // namespace cvd::gui
