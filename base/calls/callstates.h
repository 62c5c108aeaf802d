#pragma once

#include <QMetaType>

namespace cvd {

// The state of the current call.
enum class CallStates : int
{
    INACTIVE = 0,
    CONNECTING = 1,
    PREACTIVE = 2,
    ACTIVE = 3,
    RECONNECTING = 4,
    UPGRADING = 5,
    ERROR = 6,
    // A moderated conference that the account created is handed over instead of dropped.
    HANDING_OVER = 7,
    DISCONNECTING = 9,
};

} // namespace cvd

Q_DECLARE_METATYPE(cvd::CallStates)
