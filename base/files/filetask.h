#pragma once

#include <QMetaType>
#include <QPointer>
#include <QSharedPointer>

namespace cvd {

namespace base {
class Context;
}

// A unit of background file work: process() runs on the file tasks worker and prepares the data,
// then onReady() runs on the GUI thread and continues the user's action or shows the failure.
// The context is guarded: a task whose context went away meanwhile does nothing in onReady().
class FileTask
{
public:
    enum Status
    {
        Created = 0,
        Ready = 1,
        Failed = 2,
    };

    explicit FileTask(base::Context* context);
    virtual ~FileTask();

    // Worker thread; sets the status.
    virtual void process() = 0;
    // GUI thread, after process().
    virtual void onReady() = 0;

    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    // Null once the context is gone.
    base::Context* context() const;

    FileTask(const FileTask&) = delete;
    FileTask& operator=(const FileTask&) = delete;

private:
    int m_status = Created;
    QPointer<base::Context> m_context;
};

using FileTaskPtr = QSharedPointer<FileTask>;

} // namespace cvd

Q_DECLARE_METATYPE(cvd::FileTaskPtr)
