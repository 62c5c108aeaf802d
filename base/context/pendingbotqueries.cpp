#include "base/context/pendingbotqueries.h"

#include "core/clock.h"

namespace cvd::base {

PendingBotQueries::PendingBotQueries(Now now)
    : m_now(now ? std::move(now) : Now([] { return Clock::instance().elapsedMs(); }))
{
    m_sweep.setSingleShot(true);
    m_sweep.setInterval(SweepIntervalMs);
    connect(&m_sweep, &QTimer::timeout, this, &PendingBotQueries::sweep);
}

qint64 PendingBotQueries::add()
{
    const qint64 id = ++m_counter;
    m_queries.insert(id, m_now());
    if (!m_sweep.isActive()) {
        m_sweep.start();
    }
    return id;
}

bool PendingBotQueries::remove(qint64 id)
{
    return m_queries.remove(id) > 0;
}

void PendingBotQueries::sweep()
{
    const qint64 now = m_now();
    m_queries.removeIf([now](const auto& entry) { return now - entry.value() > LifetimeMs; });
    if (!m_queries.isEmpty()) {
        m_sweep.start();
    }
}

void PendingBotQueries::clear()
{
    m_sweep.stop();
    // The counter goes on: an answer to a query made before the clear must not match a new one.
    m_queries.clear();
}

} // namespace cvd::base
