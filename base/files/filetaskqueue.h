#pragma once

#include "base/files/filetask.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace cvd {

// The tasks not yet taken by the worker, oldest first. Shared by the manager and its worker, so
// that a worker still finishing a task after its manager went finds the queue it drained.
class FileTaskQueue
{
public:
    void append(const FileTaskPtr& task)
    {
        QMutexLocker locker(&m_mutex);
        m_tasks.append(task);
    }

    // Null when the queue is empty.
    FileTaskPtr takeFirst()
    {
        QMutexLocker locker(&m_mutex);
        return m_tasks.isEmpty() ? FileTaskPtr() : m_tasks.takeFirst();
    }

    void clear()
    {
        QList<FileTaskPtr> dropped;
        {
            QMutexLocker locker(&m_mutex);
            dropped.swap(m_tasks);
        }
    }

private:
    QMutex m_mutex;
    QList<FileTaskPtr> m_tasks;
};

} // namespace cvd
