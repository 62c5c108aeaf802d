#pragma once

#include "base/api/apiwrapper.h"
#include "base/manager/accountpasswordsettings.h"
#include "gui/widgets/dialog.h"

#include <functional>

namespace cvd::gui {

class Label;
class LineInput;
class TextButton;

// Asks for the account's two-step password and hands it, as typed, to the callback on accept;
// "Forgot password" mails a recovery code when the recovery address is confirmed.
class TwoAuthPasswordDialog : public Dialog
{
    Q_OBJECT

public:
    TwoAuthPasswordDialog(const base::AccountPasswordSettings& settings,
                          std::function<void(const QString&)> onPassword);

    LineInput* passwordInput() const { return m_password; }
    Label* hintLabel() const { return m_hint; }
    TextButton* recoveryButton() const { return m_recovery; }

    void requestRecovery();

    bool validate() override;
    bool apply() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    // Sends the account's requests; its end cancels them.
    base::ApiWrapper m_api{nullptr};
    std::function<void(const QString&)> m_onPassword;
    base::AccountPasswordSettings m_settings;
    LineInput* m_password;
    Label* m_hint;
    TextButton* m_recovery;
};

} // namespace cvd::gui
