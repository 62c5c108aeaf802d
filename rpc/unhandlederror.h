#pragma once

#include "core/loglevel.h"

namespace cvd {
class Error;
}

namespace cvd::rpc {

// The line a callback writes for an error nobody handles: its name and the error's name text.
void logUnhandledError(const char* callbackName, LogLevel level, const Error& error);

} // namespace cvd::rpc
