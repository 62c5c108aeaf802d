#pragma once

#include "base/manager/retrybackoff.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <utility>

namespace cvd::base {

// Requests that failed with a retryable error, sent again together after the shared back-off
// wait (at least 20 s after a flood wait). A request that fails MaxTries times in a row is given
// up; a success starts the waits from the first one again.
template <typename Key> class RetryQueue
{
public:
    static constexpr int MaxTries = 3;

    explicit RetryQueue(std::function<void(const Key&)> resend)
        : m_resend(std::move(resend))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { resendDue(); });
    }

    // False when the request is given up.
    bool retry(const Key& key, const Error& error)
    {
        int& tries = m_tries[key];
        if (++tries > MaxTries) {
            m_tries.remove(key);
            return false;
        }
        m_due.insert(key);
        const qint32 delay = m_backoff.nextDelayMs(error);
        if (!m_timer.isActive() || m_timer.remainingTime() < delay) {
            m_timer.start(delay);
        }
        return true;
    }

    void succeeded(const Key& key)
    {
        m_tries.remove(key);
        m_backoff.reset();
    }

    template <typename P> void removeIf(P pred)
    {
        m_due.removeIf(pred);
        m_tries.removeIf([&pred](const auto& entry) { return pred(entry.key()); });
    }

    void clear()
    {
        m_timer.stop();
        m_due.clear();
        m_tries.clear();
        m_backoff.reset();
    }

    QTimer& timer() { return m_timer; }

private:
    void resendDue()
    {
        const QSet<Key> due = std::exchange(m_due, {});
        for (const Key& key : due) {
            m_resend(key);
        }
    }

    std::function<void(const Key&)> m_resend;
    QSet<Key> m_due;
    QHash<Key, int> m_tries;
    QTimer m_timer;
    RetryBackoff m_backoff;
};

} // namespace cvd::base
