/*
 * Decides whether a crash is answered by a restart and turns times and numbers into text for the
 * crash handler. It works with plain arithmetic on the caller's fixed buffers, because allocation
 * and locale-aware formatting are not allowed in a signal handler.
 */
#include "app/crash/crashpolicy.h"

namespace cvd::crashdumps {

namespace {

constexpr std::int64_t RestartGapSeconds = 60;
constexpr std::int64_t SecondsPerDay = 86400;

void putDigits(char* out, std::int64_t value, int count) noexcept
{
    // Filling from the right pads with zeros: 7 with a count of 2 gives "07". Digits beyond the
    // count are lost.
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

} // namespace

CrashAnswer crashAnswer(bool hasProgramPath, std::int64_t now, std::int64_t previousCrashTime) noexcept
{
    // After a crash at 1000, one at 1060 gives Box and one at 1061 gives Restart. An unknown
    // previous time of 0 makes the gap huge, so the program restarts.
    if (!hasProgramPath || now - previousCrashTime <= RestartGapSeconds) {
        return CrashAnswer::Box;
    }
    return CrashAnswer::Restart;
}

void formatUtcTime(std::int64_t seconds, char (&out)[20]) noexcept
{
    std::int64_t days = seconds / SecondsPerDay;
    std::int64_t rest = seconds % SecondsPerDay;
    // Division rounds towards zero, so times before 1970 need a borrow: -1 becomes day -1 with
    // 86399 seconds, 23:59:59.
    if (rest < 0) {
        rest += SecondsPerDay;
        --days;
    }
    // Civil date of a day count, in eras of 400 years starting on 1 March.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March, which puts the leap day last in the year. For 1 January 1970
    // dayOfYear is 306, so monthIndex is 10, day 1 and month 1, and the year goes up by one from
    // 1969.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    putDigits(out, year, 4);
    out[4] = '-';
    putDigits(out + 5, month, 2);
    out[7] = '-';
    putDigits(out + 8, day, 2);
    out[10] = ' ';
    putDigits(out + 11, rest / 3600, 2);
    out[13] = ':';
    putDigits(out + 14, rest / 60 % 60, 2);
    out[16] = ':';
    putDigits(out + 17, rest % 60, 2);
    out[19] = '\0';
}

std::size_t formatDecimal(std::int64_t value, char (&out)[21]) noexcept
{
    char reversed[20];
    std::size_t count = 0;
    const bool negative = value < 0;
    // Digits taken from the negative side, so the smallest value needs no special case.
    std::int64_t rest = negative ? value : -value;
    // The body runs at least once, so 0 gives "0"; digits come out lowest first and are turned
    // round below.
    do {
        reversed[count++] = char('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    std::size_t length = 0;
    if (negative) {
        out[length++] = '-';
    }
    while (count > 0) {
        out[length++] = reversed[--count];
    }
    out[length] = '\0';
    return length;
}

} // namespace cvd::crashdumps
