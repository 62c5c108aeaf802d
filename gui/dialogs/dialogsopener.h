#pragma once

#include "gui/screens/abstractdialogsopener.h"

namespace cvd::gui {

class UiFacade;

// Opens the settings and state dialogs: connection, passcode, language, notifications, status privacy.
class DialogsOpener : public AbstractDialogsOpener
{
public:
    explicit DialogsOpener(UiFacade* facade)
        : m_facade(facade)
    {}

    void showConnectionStateDialog(NetworkService* service) override;
    void showPasscodeDialog() override;
    void showLanguageDialog() override;
    void showNotificationsSettingsDialog(bool accountWide) override;
    void showUserStatusPrivacyDialog() override;

private:
    UiFacade* m_facade;
};

} // namespace cvd::gui
