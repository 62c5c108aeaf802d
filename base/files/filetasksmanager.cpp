/*
 * Hands tasks to a worker on its own thread through the shared queue and runs onReady() here once
 * the worker announces one. m_unfinished rises in addTask() and falls in onTaskReady(), which lets
 * the idle timer tell a quiet worker from a busy one.
 */
#include "base/files/filetasksmanager.h"

#include "base/files/filetaskqueue.h"
#include "base/files/filetasksworker.h"

namespace cvd {

namespace {

FileTasksManager*& instanceSlot()
{
    static FileTasksManager* manager = nullptr;
    return manager;
}

} // namespace

FileTasksManager* FileTasksManager::instance()
{
    if (instanceSlot() == nullptr) {
        instanceSlot() = new FileTasksManager();
    }
    return instanceSlot();
}

void FileTasksManager::deleteInstance()
{
    delete instanceSlot();
    instanceSlot() = nullptr;
}

FileTasksManager::FileTasksManager()
    : m_idleTimer(new QTimer(this))
    , m_queue(QSharedPointer<FileTaskQueue>::create())
{
    qRegisterMetaType<FileTaskPtr>("FileTaskPtr");
    m_idleTimer->setObjectName(QStringLiteral("fileTasksIdleTimer"));
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &FileTasksManager::onIdleTimeout);
}

FileTasksManager::~FileTasksManager()
{
    stop();
}

void FileTasksManager::addTask(const FileTaskPtr& task)
{
    if (m_worker == nullptr) {
        m_worker = new FileTasksWorker(m_queue);
        connect(this, &FileTasksManager::havePendingTasks, m_worker, &FileTasksWorker::processTasks,
                Qt::QueuedConnection);
        connect(m_worker, &FileTasksWorker::taskReady, this, &FileTasksManager::onTaskReady,
                Qt::QueuedConnection);
        m_worker->start();
    }
    // Appended before the signal: the worker takes tasks until the queue is empty, then waits for
    // the next signal.
    m_queue->append(task);
    ++m_unfinished;
    emit havePendingTasks();
    m_idleTimer->start(IdleMs);
}

void FileTasksManager::onIdleTimeout()
{
    if (m_unfinished > 0) {
        m_idleTimer->start(IdleMs);
        return;
    }
    stop();
}

void FileTasksManager::stop()
{
    m_queue->clear();
    if (m_worker != nullptr) {
        disconnect(this, nullptr, m_worker, nullptr);
        m_worker->stop(StopWaitMs);
        // Only forgotten here: the worker is deleted through its thread's finished signal.
        m_worker = nullptr;
    }
    m_unfinished = 0;
    m_idleTimer->stop();
}

void FileTasksManager::onTaskReady(const FileTaskPtr& task)
{
    // An announcement already queued when stop() zeroed the count can still arrive, hence the
    // floor at 0.
    m_unfinished = qMax(0, m_unfinished - 1);
    task->onReady();
}

} // namespace cvd
