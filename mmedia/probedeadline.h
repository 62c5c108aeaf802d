#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace cvd::mmedia {

class MediaReader;

// One deadline over every step of a probe (open, preview, duration) rather than one per step: once
// it passes, the reader is interrupted, whichever step runs then. Its time is the network layer's
// clock; it ends, waiting for nothing, when it goes out of scope before the reader does.
class ProbeDeadline
{
public:
    static constexpr qint64 BudgetMs = 5000;

    explicit ProbeDeadline(MediaReader* reader, qint64 budgetMs = BudgetMs);
    ~ProbeDeadline();

    ProbeDeadline(const ProbeDeadline&) = delete;
    ProbeDeadline& operator=(const ProbeDeadline&) = delete;

private:
    void watch(MediaReader* reader, qint64 end);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace cvd::mmedia
