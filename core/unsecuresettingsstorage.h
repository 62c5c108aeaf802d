#pragma once

#include "core/settingsstorage.h"

namespace cvd::config {

// "settings", sealed with the empty passcode: preferences, window state, calls configuration,
// endpoints, the log threshold and the lock screen's counter.
class UnsecureSettingsStorage : public SettingsStorage
{
public:
    UnsecureSettingsStorage();
};

} // namespace cvd::config
