#pragma once

#include "base/files/filetask.h"

#include <QSharedPointer>

#include <QObject>

#include <atomic>

class QThread;

namespace cvd {

class FileTaskQueue;

// Drains the queue on its own thread, one task at a time, and hands every processed
// task back. Made by the manager with the first task.
class FileTasksWorker : public QObject
{
    Q_OBJECT

public:
    explicit FileTasksWorker(const QSharedPointer<FileTaskQueue>& queue);

    // Once, right after construction: moves the worker to a new thread of its own and starts it;
    // the thread and the worker are deleted once the thread has finished.
    void start();
    // Asks the loop to end after the current task (which is then not announced), and the thread
    // to quit; waits at most the time given. A task that outlives the wait keeps both alive.
    void stop(int waitMs);

signals:
    void taskReady(cvd::FileTaskPtr task);

public slots:
    void processTasks();

private:
    std::atomic<bool> m_stopRequested{false};
    QSharedPointer<FileTaskQueue> m_queue;
    QThread* m_thread = nullptr;
};

} // namespace cvd
