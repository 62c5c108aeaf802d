#pragma once

#include "gui/widgets/dialog.h"
#include "rpc/rpcsender.h"

namespace cvd::gui {

class Label;
class LineInput;

// The code mailed to the recovery address turns two-step verification off. Only digits can be
// typed; a refused code leaves the dialog open with the error for another try.
class TwoAuthRecoverPasswordDialog : public Dialog, public rpc::RpcSender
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
    LineInput* m_code;
    Label* m_explanation;
};

} // namespace cvd::gui
