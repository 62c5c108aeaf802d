#pragma once

#include "gui/widgets/dialog.h"
#include "rpc/rpcsender.h"

namespace cvd::gui {

class Label;
class LineInput;

// Sets a new recovery address for the two-step password.
class RecoveryEmailDialog : public Dialog, public rpc::RpcSender
{
    Q_OBJECT

public:
    RecoveryEmailDialog(const QString& password, const QString& currentEmail);

    LineInput* emailInput() const { return m_email; }
    Label* explanation() const { return m_explanation; }

    bool validate() override;
    bool apply() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    QString m_password;
    QString m_currentEmail;
    LineInput* m_email;
    Label* m_explanation;
};

} // namespace cvd::gui
