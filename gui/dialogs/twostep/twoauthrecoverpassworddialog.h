#pragma once

#include "base/api/apiwrapper.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

class Label;
class LineInput;

// The code mailed to the recovery address turns two-step verification off. Only digits can be
// typed; a refused code leaves the dialog open with the error for another try.
class TwoAuthRecoverPasswordDialog : public Dialog
{
    Q_OBJECT

public:
    TwoAuthRecoverPasswordDialog();

    LineInput* codeInput() const { return m_code; }

    bool validate() override;
    bool apply() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    // Sends the account's requests; its end cancels them.
    base::ApiWrapper m_api{nullptr};
    LineInput* m_code;
    Label* m_explanation;
};

} // namespace cvd::gui
