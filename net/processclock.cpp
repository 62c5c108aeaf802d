/*
 * Forwards both readings to the Clock singleton and keeps no state itself.
 */
#include "net/processclock.h"

#include "core/clock.h"

namespace cvd::net {

qint32 ProcessClock::serverNow() const
{
    return Clock::instance().serverNow();
}

qint64 ProcessClock::elapsedMs() const
{
    return Clock::instance().elapsedMs();
}

} // namespace cvd::net
