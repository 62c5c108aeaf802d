#pragma once

#include <QtGlobal>

namespace cvd {
class Error;
}

namespace cvd::base {

// The wait before a retryable request is sent again: at least 20 s after a flood wait, otherwise
// 1 s doubling with every failure up to 60 s.
class RetryBackoff
{
public:
    static constexpr qint32 FirstDelayMs = 1000;
    static constexpr qint32 MaxDelayMs = 60000;
    static constexpr qint32 FloodWaitDelayMs = 20000;
    static constexpr qint32 FloodWaitCode = 34;

    qint32 nextDelayMs(const Error& error);
    // After a success: the next failure waits the first delay again.
    void reset() { m_failures = 0; }
    // The first failure of a run; a box shown on failure is shown only then.
    bool isFirstFailure() const { return m_failures == 1; }

private:
    qint32 m_failures = 0;
};

} // namespace cvd::base
