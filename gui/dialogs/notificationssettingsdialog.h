#pragma once

#include "base/objects/notificationssettingssubscriber.h"
#include "gui/widgets/dialog.h"

#include <array>
#include <memory>

namespace cvd::base {
class NotificationsSettings;
class NotificationsSettingsController;
} // namespace cvd::base

namespace cvd::gui {

class Checkbox;
class TextButton;

// Switches notifications on and off per kind of chat for one level (the account, or the user in
// one organization). A box shows what the server confirmed: a click asks the controller, and the
// box changes when the settings report the change back.
class NotificationsSettingsDialog : public Dialog, public base::NotificationsSettingsSubscriber
{
    Q_OBJECT

public:
    static constexpr int KindCount = 4;

    NotificationsSettingsDialog(base::NotificationsSettings* settings,
                                std::unique_ptr<base::NotificationsSettingsController> controller);
    ~NotificationsSettingsDialog() override;

    // Kinds 0 private chats, 1 group chats, 2 channels, 3 e-mail.
    Checkbox* kindBox(int kind) const { return m_boxes[kind]; }
    TextButton* resetButton() const { return m_reset; }

    void onShown() override;
    void onNotificationsSettingsChanged() override;
    // The account or the organization went away: the dialog closes.
    void onNotificationsSettingsDestroyed() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void refresh();
    void toggle(int kind);

    base::NotificationsSettings* m_settings;
    std::unique_ptr<base::NotificationsSettingsController> m_controller;
    std::array<Checkbox*, KindCount> m_boxes{};
    TextButton* m_reset;
};

} // namespace cvd::gui
