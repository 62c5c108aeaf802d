#pragma once

#include "base/api/apiwrapper.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

class Label;
class LineInput;

// Sets a new recovery address for the two-step password.
class RecoveryEmailDialog : public Dialog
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
    // Sends the account's requests; its end cancels them.
    base::ApiWrapper m_api{nullptr};
    QString m_password;
    QString m_currentEmail;
    LineInput* m_email;
    Label* m_explanation;
};

} // namespace cvd::gui
