#pragma once

namespace cvd {
class NetworkService;
}

namespace cvd::gui {

// The settings and state dialogs as UiFacade opens them; the dialogs room installs its opener
// with UiFacade::setDialogsOpener.
class AbstractDialogsOpener
{
public:
    virtual ~AbstractDialogsOpener() = default;

    virtual void showConnectionStateDialog(NetworkService* service) = 0;
    virtual void showPasscodeDialog() = 0;
    virtual void showLanguageDialog() = 0;
    virtual void showNotificationsSettingsDialog(bool accountWide) = 0;
    virtual void showUserStatusPrivacyDialog() = 0;
};

} // namespace cvd::gui
