#pragma once

#include "base/files/filetask.h"

#include <QObject>
#include <QSharedPointer>
#include <QTimer>

namespace cvd {

class FileTaskQueue;
class FileTasksWorker;

// Runs the file tasks on one worker thread, made by the first task and stopped once no task was
// added for a minute and none is left to process or announce. One per process, made on first use; deleting it
// (at clean-up and when the active context changes) stops the worker and drops the queued tasks. GUI thread
// only.
class FileTasksManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int IdleMs = 60000;
    static constexpr int StopWaitMs = 5000;

    static FileTasksManager* instance();
    // The next use makes a new one.
    static void deleteInstance();

    ~FileTasksManager() override;

    // Queues the task; its onReady() follows on the GUI thread once the worker processed it.
    void addTask(const FileTaskPtr& task);

signals:
    void havePendingTasks();

public slots:
    // Ends the worker and its thread and drops the queue; a task being processed finishes but is
    // not announced.
    void stop();

private slots:
    void onTaskReady(const cvd::FileTaskPtr& task);
    // Stops an idle worker; a busy one gets another idle period.
    void onIdleTimeout();

private:
    FileTasksManager();

    FileTasksWorker* m_worker = nullptr;
    QTimer* m_idleTimer;
    QSharedPointer<FileTaskQueue> m_queue;
    // Tasks added and not yet announced.
    int m_unfinished = 0;
};

} // namespace cvd
