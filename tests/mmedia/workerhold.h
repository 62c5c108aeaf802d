/*
 * Parks the worker's thread inside a queued call: the constructor returns once the call has begun,
 * and release() or the destructor lets it finish. Constructing it on the worker's own thread would
 * deadlock.
 */
#pragma once

#include "mmedia/callrecord/callsrecorder.h"
#include "mmedia/callrecord/callsrecorderworker.h"

#include <QMetaObject>
#include <QSemaphore>

#include <memory>

// Holds a recorder's worker thread until released, so that records stay queued.
class WorkerHold
{
public:
    explicit WorkerHold(cvd::calls::CallsRecorder* recorder)
    {
        QMetaObject::invokeMethod(
            recorder->worker(),
            [gates = m_gates] {
                gates->entered.release();
                gates->release.acquire();
                gates->left.release();
            },
            Qt::QueuedConnection);
        m_gates->entered.acquire();
    }
    ~WorkerHold() { release(); }
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;

    void release()
    {
        // The call signals its exit once, so a second wait for it would never end; the flag makes
        // repeated releases harmless.
        if (!m_released) {
            m_released = true;
            m_gates->release.release();
            m_gates->left.acquire();
        }
    }

private:
    struct Gates
    {
        QSemaphore entered;
        QSemaphore release;
        QSemaphore left;
    };
    std::shared_ptr<Gates> m_gates = std::make_shared<Gates>();
    bool m_released = false;
};
