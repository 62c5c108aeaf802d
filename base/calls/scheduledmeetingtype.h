#pragma once

#include <QtGlobal>

namespace cvd::base {

// The three lists of meetings the server pages.
enum class ScheduledMeetingType : qint32
{
    // The invitations not answered yet.
    Requests = 0,
    Upcoming = 1,
    Previous = 2,
};

} // namespace cvd::base
