/*
 * Passes the library's log lines, with a level of 0, 1 or 2, to one callback, and drops info lines
 * while logging is off. Both settings are atomics, so threads may log while they change.
 */
#include "calls/rtclib/liblog.h"

#include <atomic>

namespace cvd::rtclib::detail {

namespace {

std::atomic<LogCallback> callback{nullptr};
std::atomic<bool> enabled{false};

void write(int32_t level, const std::string& text)
{
    // Loaded once, so a change to null between the test and the call does no harm.
    if (LogCallback log = callback.load()) {
        log(level, text.c_str());
    }
}

} // namespace

void setLogCallback(LogCallback log)
{
    callback.store(log);
}

void setLogEnabled(bool on)
{
    enabled.store(on);
}

void logInfo(const std::string& text)
{
    if (enabled.load()) {
        write(0, text);
    }
}

void logWarning(const std::string& text)
{
    write(1, text);
}

void logError(const std::string& text)
{
    write(2, text);
}

} // namespace cvd::rtclib::detail
