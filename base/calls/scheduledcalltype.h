#pragma once

#include <QtGlobal>

namespace cvd::base {

// The two lists of scheduled calls the server pages.
enum class ScheduledCallType : qint32
{
    // The requests not answered yet.
    Requests = 0,
    // The calls agreed.
    Calls = 1,
};

} // namespace cvd::base
