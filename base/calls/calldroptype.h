#pragma once

namespace cvd {

// How the user drops a call: ended for everyone, or only left. The values reach the logs.
enum class CallDropType : int
{
    DropForAll = 0,
    Leave = 1,
};

} // namespace cvd
