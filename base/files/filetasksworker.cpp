#include "base/files/filetasksworker.h"

#include "base/files/filetaskqueue.h"

#include <QThread>

namespace cvd {

FileTasksWorker::FileTasksWorker(const QSharedPointer<FileTaskQueue>& queue)
    : m_queue(queue)
{}

void FileTasksWorker::start()
{
    m_thread = new QThread();
    moveToThread(m_thread);
    connect(m_thread, &QThread::finished, this, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start(QThread::InheritPriority);
}

void FileTasksWorker::stop(int waitMs)
{
    // Once the thread has quit, the worker may be deleted on it at any moment.
    QThread* thread = m_thread;
    m_stopRequested = true;
    // A long task may look at the interruption to end early.
    thread->requestInterruption();
    thread->quit();
    thread->wait(waitMs);
}

void FileTasksWorker::processTasks()
{
    for (;;) {
        FileTaskPtr task = m_queue->takeFirst();
        if (!task) {
            return;
        }
        task->process();
        if (m_stopRequested) {
            return;
        }
        emit taskReady(task);
    }
}

} // namespace cvd
