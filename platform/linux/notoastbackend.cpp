#include "platform/linux/notoastbackend.h"

#include "core/applog.h"
#include "platform/logcategories.h"

namespace cvd::platform {

bool NoToastBackend::initialize()
{
    log(logcat::Notifications, LogLevel::Info, 0,
        "initializeToasts() no toast service here, notifications go to the desktop's");
    return false;
}

} // namespace cvd::platform
