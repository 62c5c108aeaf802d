#pragma once

#include "base/api/apiwrapper.h"
#include "gui/widgets/dialog.h"

#include <functional>

namespace cvd::gui {

class Label;
class LineInput;

// Sets a new two-step password and hint in place of the current one.
class TwoAuthChangePasswordDialog : public Dialog
{
    Q_OBJECT

public:
    TwoAuthChangePasswordDialog(const QString& currentPassword,
                                std::function<void(const QString&)> onChanged);

    LineInput* passwordInput() const { return m_password; }
    LineInput* confirmationInput() const { return m_confirmation; }
    LineInput* hintInput() const { return m_hint; }

    bool validate() override;
    bool apply() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    // Sends the account's requests; its end cancels them.
    base::ApiWrapper m_api{nullptr};
    QString m_currentPassword;
    std::function<void(const QString&)> m_onChanged;
    LineInput* m_password;
    LineInput* m_confirmation;
    LineInput* m_hint;
    Label* m_explanation;
};

} // namespace cvd::gui
