#pragma once

#include "calls/rtclib/rtclib.h"

#include <string>

namespace cvd::rtclib::detail {

// The library's own log, handed to the program's callback. Info lines only while enabled.
void setLogCallback(LogCallback callback);
void setLogEnabled(bool enabled);
void logInfo(const std::string& text);
void logWarning(const std::string& text);
void logError(const std::string& text);

} // namespace cvd::rtclib::detail
