#pragma once

#include <QtGlobal>

namespace cvd::net {

// Time as the network layer reads it: the server's time in seconds (the high half of request and
// message ids) and monotonic milliseconds (send times and time-outs).
class IClock
{
public:
    virtual ~IClock() = default;

    virtual qint32 serverNow() const = 0;
    virtual qint64 elapsedMs() const = 0;

protected:
    IClock() = default;
    IClock(const IClock&) = default;
    IClock& operator=(const IClock&) = default;
};

} // namespace cvd::net
