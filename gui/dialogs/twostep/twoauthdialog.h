#pragma once

#include "base/api/apiwrapper.h"
#include "base/manager/accountpasswordsettings.h"
#include "gui/widgets/dialog.h"

#include <functional>

namespace cvd::gui {

class TextButton;

// The two-step verification menu once a password is set: change it, change the recovery
// address, turn it off. Turning it off asks the current password first and sends what was typed.
class TwoAuthDialog : public Dialog
{
    Q_OBJECT

public:
    TwoAuthDialog(const base::AccountPasswordSettings& settings, const QString& password);

    TextButton* changePasswordButton() const { return m_changePassword; }
    TextButton* changeEmailButton() const { return m_changeEmail; }
    TextButton* turnOffButton() const { return m_turnOff; }

    void turnPasswordOff(const QString& password);
    // The action with the current password: the one given, or, without one, the one the user types.
    void withPassword(std::function<void(const QString&)> action);

    int contentHeight() const override;
    void layoutContent() override;

private:
    // Sends the account's requests; its end cancels them.
    base::ApiWrapper m_api{nullptr};
    QString m_password;
    TextButton* m_changePassword;
    TextButton* m_changeEmail;
    TextButton* m_turnOff;
};

} // namespace cvd::gui
