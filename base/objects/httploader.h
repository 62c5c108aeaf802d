#pragma once

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace cvd::base {

// One HTTP GET of the process-wide load manager. Progress and completion run on the GUI thread;
// completion runs once at the end, never after cancel.
class HttpLoader
{
public:
    enum State
    {
        Failed = 1,
        Cancelled = 2,
        Loading = 3,
        Done = 4,
    };

    virtual ~HttpLoader() = default;

    virtual int state() const = 0;
    // The bytes when done, else empty.
    virtual QByteArray data() const = 0;
    virtual QString errorString() const = 0;
    virtual QString url() const = 0;
    virtual qint64 receivedBytes() const = 0;
    virtual qint64 totalBytes() const = 0;
    // State Cancelled; the request is aborted and no callback runs afterwards.
    virtual void cancel() = 0;

protected:
    HttpLoader() = default;
    HttpLoader(const HttpLoader&) = delete;
    HttpLoader& operator=(const HttpLoader&) = delete;
};

// The process-wide queue of HTTP GETs. Stands in for the HTTP load manager of the file transfers
// until that subsystem installs its loaders through setFactory; until then load gives null.
class HttpLoadManager
{
public:
    using Progress = std::function<void()>;
    using Completion = std::function<void()>;
    // Url, progress, completion, inactivity time-out in milliseconds.
    using Factory = std::function<QSharedPointer<HttpLoader>(const QString&, Progress, Completion, int)>;

    static HttpLoadManager* instance();

    QSharedPointer<HttpLoader> load(const QString& url, Progress progress, Completion completion,
                                    int timeoutMs);
    void setFactory(Factory factory) { m_factory = std::move(factory); }

private:
    HttpLoadManager() = default;

    Factory m_factory;
};

} // namespace cvd::base
