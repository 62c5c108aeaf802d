#pragma once

#include <QtGlobal>

namespace cvd::base {

// The waits of the updates handlers. Handlers read them when they are built; tests shorten them.
struct UpdatesIntervals
{
    // A sequence gap is waited on this long before it is filled or skipped.
    qint32 gapMs = 2500;
    // A failed or refused state request is sent again after this.
    qint32 stateRetryMs = 10000;
    // Without a container or a difference request for this long, the difference is asked for.
    qint32 resyncMs = 600000;

    static const UpdatesIntervals& current();
    static void set(const UpdatesIntervals& intervals);
};

} // namespace cvd::base
