#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <atomic>

namespace cvd {

// The process-wide time base: local time, the server's time and a monotonic millisecond counter.
class Clock
{
public:
    static Clock& instance();

    // Seeds the simple pseudo-random generator and restarts the monotonic counter.
    void start();

    // Monotonic milliseconds since start().
    qint64 elapsedMs() const;
    // Local seconds since the epoch.
    qint64 now() const;
    // Local seconds truncated to 32 bits plus the server offset, wrapping around.
    qint32 serverNow() const;
    // Takes the server's time; returns the local time it was compared with.
    qint64 setServerTime(qint32 serverTime);

    qint32 offset() const { return m_offset.load(std::memory_order_relaxed); }

    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

private:
    Clock();

    // Written by the transport, read from connection threads.
    std::atomic<qint32> m_offset{0};
    QElapsedTimer m_timer;
};

} // namespace cvd
