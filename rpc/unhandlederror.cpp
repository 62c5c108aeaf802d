#include "rpc/unhandlederror.h"

#include "core/applog.h"
#include "tl/core/error.h"

namespace cvd::rpc {

void logUnhandledError(const char* callbackName, int level, const Error& error)
{
    AppLog::instance()->write(nullptr, level, true, 0, callbackName, error.toString());
}

} // namespace cvd::rpc
