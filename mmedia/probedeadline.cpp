#include "mmedia/probedeadline.h"

#include "mmedia/mediareader.h"
#include "net/networklayer.h"

#include <algorithm>
#include <chrono>

namespace cvd::mmedia {

namespace {

// The clock may be moved by other means than time passing: it is looked at again this often.
constexpr qint64 LookAgainMs = 50;

} // namespace

ProbeDeadline::ProbeDeadline(MediaReader* reader, qint64 budgetMs)
{
    if (reader != nullptr) {
        m_thread = std::thread(&ProbeDeadline::watch, this, reader, net::networkElapsedMs() + budgetMs);
    }
}

ProbeDeadline::~ProbeDeadline()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ProbeDeadline::watch(MediaReader* reader, qint64 end)
{
    std::unique_lock lock(m_mutex);
    while (!m_done) {
        const qint64 left = end - net::networkElapsedMs();
        if (left <= 0) {
            reader->interrupt();
            return;
        }
        m_wake.wait_for(lock, std::chrono::milliseconds(std::min(left, LookAgainMs)));
    }
}

} // namespace cvd::mmedia
