#pragma once

#include "core/settingsstorage.h"

namespace cvd::config {

// "settings1", sealed with the user's local passcode: the sign-in phone, the message-id counter
// and the authorization key.
class SecureSettingsStorage : public SettingsStorage
{
public:
    SecureSettingsStorage();
};

} // namespace cvd::config
