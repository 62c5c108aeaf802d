#pragma once

#include <QtGlobal>

namespace cvd {

// How far a paged list of the calls controller has loaded: open while pages may follow,
// complete, or stopped after a failure until the next reset.
enum class CallListLoadState : qint32
{
    Open = 0,
    Complete = 1,
    Stopped = 2,
};

} // namespace cvd
