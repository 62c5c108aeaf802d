#include "platform/linux/notoastbackend.h"

#include "core/applog.h"
#include "platform/logcategories.h"

namespace cvd::platform {

bool NoToastBackend::initialize()
{
    AppLog::instance()->write(logcat::Notifications, 2, true, 0,
                              "initializeToasts() system version <= Windows 8, toasts not supported");
    return false;
}

} // namespace cvd::platform
