#include "platform/linux/notoastbackend.h"

#include "core/applog.h"
#include "platform/logcategories.h"

namespace cvd::platform {

bool NoToastBackend::initialize()
{
    AppLog::instance()->write(logcat::Notifications, 1, true, 0,
                              "initializeToasts() no toast service here, notifications go to the desktop's");
    return false;
}

} // namespace cvd::platform
