#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace cvd {

// Why the application manager stopped; one byte when stored in the settings.
enum class AppExitReasons : quint8
{
    None = 0,
    UserQuit = 1,
    UpdateRestart = 2,
    SystemQuit = 3,
    SettingsRestart = 4,
};

} // namespace cvd

Q_DECLARE_METATYPE(cvd::AppExitReasons)
