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
    : m_queue(QSharedPointer<FileTaskQueue>::create())
{
    qRegisterMetaType<FileTaskPtr>("FileTaskPtr");
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &FileTasksManager::stop);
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
    m_queue->append(task);
    emit havePendingTasks();
    m_idleTimer.start(IdleMs);
}

void FileTasksManager::stop()
{
    m_queue->clear();
    if (m_worker != nullptr) {
        disconnect(this, nullptr, m_worker, nullptr);
        m_worker->stop(StopWaitMs);
        m_worker = nullptr;
    }
    m_idleTimer.stop();
}

void FileTasksManager::onTaskReady(const FileTaskPtr& task)
{
    task->onReady();
}

} // namespace cvd
