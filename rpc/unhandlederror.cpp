#include "rpc/unhandlederror.h"

#include "core/applog.h"
#include "tl/core/error.h"

namespace cvd::rpc {

void logUnhandledError(const char* callbackName, LogLevel level, const Error& error)
{
    log(nullptr, level, 0, callbackName, error.toString());
}

} // namespace cvd::rpc
