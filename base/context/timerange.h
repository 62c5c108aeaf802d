#pragma once

#include <QtGlobal>

namespace cvd::base {

// A period of time in seconds since the epoch; the calendar's (0, 0) stands for nothing loaded.
struct TimeRange
{
    qint64 from = 0;
    qint64 to = 0;
};

} // namespace cvd::base
