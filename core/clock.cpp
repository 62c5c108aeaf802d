#include "core/clock.h"

#include <QDateTime>

#include <cstdlib>

namespace cvd {

Clock& Clock::instance()
{
    static Clock clock;
    return clock;
}

Clock::Clock()
{
    m_timer.start();
}

void Clock::start()
{
    std::srand(unsigned(now()));
    m_timer.start();
}

qint64 Clock::elapsedMs() const
{
    return m_timer.elapsed();
}

qint64 Clock::now() const
{
    return QDateTime::currentSecsSinceEpoch();
}

qint32 Clock::serverNow() const
{
    return qint32(quint32(now()) + quint32(offset()));
}

qint64 Clock::setServerTime(qint32 serverTime)
{
    const qint64 local = now();
    m_offset.store(qint32(quint32(serverTime) - quint32(local)), std::memory_order_relaxed);
    return local;
}

} // namespace cvd
