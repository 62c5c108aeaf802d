#pragma once

#include "net/iclock.h"

namespace cvd::net {

// The process-wide clock as the network layer reads it.
class ProcessClock : public IClock
{
public:
    qint32 serverNow() const override;
    qint64 elapsedMs() const override;
};

} // namespace cvd::net
