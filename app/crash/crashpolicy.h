#pragma once

#include <cstddef>
#include <cstdint>

namespace cvd::crashdumps {

// What the crash handler does after writing its record: start the program again, or say on
// stderr that the crash was not answered. Pure and async-signal-safe.
enum class CrashAnswer
{
    Restart,
    Box,
};

// A crash 60 seconds or less after the crash that caused this start, or no program to start,
// is not answered by a restart.
CrashAnswer crashAnswer(bool hasProgramPath, std::int64_t now, std::int64_t previousCrashTime) noexcept;

// "yyyy-MM-dd hh:mm:ss" of seconds since 1970 (UTC) into exactly 19 characters plus a terminator.
void formatUtcTime(std::int64_t seconds, char (&out)[20]) noexcept;

// The decimal text of a value with a terminator; returns its length. 21 characters hold any value.
std::size_t formatDecimal(std::int64_t value, char (&out)[21]) noexcept;

} // namespace cvd::crashdumps
