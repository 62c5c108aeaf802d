/*
 * Runs an audio play worker on its own thread and records its signals for a test on another thread
 * to read. Calls go in through run(), which waits for them; signals come back as argument lists in
 * mutex-guarded Reports.
 */
#pragma once

#include "mmedia/audioplayworker.h"
#include "mmedia/mediareader.h"

#include <QMutex>
#include <QThread>
#include <QVariant>

#include <memory>

// The reports of one signal, written on the worker's thread and read on any.
class Reports
{
public:
    void append(QVariantList arguments)
    {
        QMutexLocker locker(&m_mutex);
        m_reports.append(std::move(arguments));
    }
    qsizetype size() const
    {
        QMutexLocker locker(&m_mutex);
        return m_reports.size();
    }
    // Takes no lock itself, since size() does and QMutex is not recursive.
    bool isEmpty() const { return size() == 0; }
    // Returns a copy made under the lock, so it stays valid while the worker appends more. The
    // index must be below size().
    QVariantList at(qsizetype index) const
    {
        QMutexLocker locker(&m_mutex);
        return m_reports.at(index);
    }
    QVariantList first() const { return at(0); }
    QVariantList last() const
    {
        QMutexLocker locker(&m_mutex);
        return m_reports.last();
    }

private:
    mutable QMutex m_mutex;
    QList<QVariantList> m_reports;
};

// An audio play worker on a thread of its own, with its reports recorded as they are made; slots
// are called on the worker's thread as the player's queued commands are.
class AudioWorkerRig
{
public:
    explicit AudioWorkerRig(std::shared_ptr<cvd::mmedia::MediaReader> reader)
        : m_reader(std::move(reader))
    {
        using cvd::mmedia::AudioPlayWorker;
        m_thread.start();
        worker = new AudioPlayWorker(&m_thread, [this] { return m_reader; });
        // The worker is also the context object, so the lambda runs on the thread the worker lives
        // in. It holds a plain pointer to the Reports, which the rig owns.
        QObject::connect(worker, &AudioPlayWorker::stateChanged, worker,
                         [heard = states.get()](int state) { heard->append({state}); });
        QObject::connect(worker, &AudioPlayWorker::progress, worker,
                         [heard = progress.get()](qint64 position) { heard->append({position}); });
        // This signal has no arguments, so an empty list is stored and only the number of reports
        // tells something.
        QObject::connect(worker, &AudioPlayWorker::finished, worker,
                         [heard = finished.get()] { heard->append({}); });
        QObject::connect(worker, &AudioPlayWorker::canReadPausedVideoFrame, worker,
                         [heard = pausedFrames.get()] { heard->append({}); });
    }

    ~AudioWorkerRig()
    {
        // A QThread must not be destroyed while running, so the event loop is ended and waited for
        // before the members go.
        m_thread.quit();
        m_thread.wait();
    }

    AudioWorkerRig(const AudioWorkerRig&) = delete;
    AudioWorkerRig& operator=(const AudioWorkerRig&) = delete;

    // Blocks until the call has run on the worker's thread, so its effects are visible on return;
    // calling it from that thread would deadlock.
    template <typename Call> void run(Call call)
    {
        QMetaObject::invokeMethod(worker, call, Qt::BlockingQueuedConnection);
    }

    // Gives -1 as long as no state has been reported.
    int lastState() const { return states->isEmpty() ? -1 : states->last().at(0).toInt(); }

    cvd::mmedia::AudioPlayWorker* worker;
    const std::unique_ptr<Reports> states = std::make_unique<Reports>();
    const std::unique_ptr<Reports> progress = std::make_unique<Reports>();
    const std::unique_ptr<Reports> finished = std::make_unique<Reports>();
    const std::unique_ptr<Reports> pausedFrames = std::make_unique<Reports>();

private:
    std::shared_ptr<cvd::mmedia::MediaReader> m_reader;
    QThread m_thread;
};
