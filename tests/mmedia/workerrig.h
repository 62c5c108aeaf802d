#pragma once

#include "mmedia/audioplayworker.h"
#include "mmedia/mediareader.h"

#include <QSignalSpy>
#include <QThread>

#include <memory>

// An audio play worker on a thread of its own, with spies on its reports; slots are called on
// the worker's thread as the player's queued commands are.
class AudioWorkerRig
{
public:
    explicit AudioWorkerRig(std::shared_ptr<cvd::mmedia::MediaReader> reader)
        : m_reader(std::move(reader))
    {
        m_thread.start();
        worker = new cvd::mmedia::AudioPlayWorker(&m_thread, [this] { return m_reader; });
        states = std::make_unique<QSignalSpy>(worker, &cvd::mmedia::AudioPlayWorker::stateChanged);
        progress = std::make_unique<QSignalSpy>(worker, &cvd::mmedia::AudioPlayWorker::progress);
        finished = std::make_unique<QSignalSpy>(worker, &cvd::mmedia::AudioPlayWorker::finished);
        pausedFrames =
            std::make_unique<QSignalSpy>(worker, &cvd::mmedia::AudioPlayWorker::canReadPausedVideoFrame);
    }

    ~AudioWorkerRig()
    {
        m_thread.quit();
        m_thread.wait();
    }

    AudioWorkerRig(const AudioWorkerRig&) = delete;
    AudioWorkerRig& operator=(const AudioWorkerRig&) = delete;

    template <typename Call> void run(Call call)
    {
        QMetaObject::invokeMethod(worker, call, Qt::BlockingQueuedConnection);
    }

    int lastState() const { return states->isEmpty() ? -1 : states->last().at(0).toInt(); }

    cvd::mmedia::AudioPlayWorker* worker;
    std::unique_ptr<QSignalSpy> states;
    std::unique_ptr<QSignalSpy> progress;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> pausedFrames;

private:
    std::shared_ptr<cvd::mmedia::MediaReader> m_reader;
    QThread m_thread;
};
