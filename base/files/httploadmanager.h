#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include <functional>

namespace cvd::net {

class HttpLoader;
class HttpLoadWorker;

// The process-wide queue of HTTP GETs: each load becomes a loader that the worker starts at once
// through the application's network access manager. Everything runs on the GUI thread.
class HttpLoadManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int IdleMs = 60000;

    static HttpLoadManager* instance();
    static bool hasInstance();
    // The next use makes a new one.
    static void deleteInstance();
    // Hands the media objects' loads to this manager.
    static void install();
    // Takes them back and deletes the instance: later loads of the media objects get no loader.
    static void uninstall();

    ~HttpLoadManager() override;

    // The loader belongs to the returned pointer; progress runs after each piece of data and
    // finished once at the end, unless the loader was stopped.
    QSharedPointer<HttpLoader> load(const QString& url, std::function<void()> progress,
                                    std::function<void()> finished, int timeoutMs);
    bool hasWorker() const { return m_worker != nullptr; }

signals:
    void loaderAdded();

public slots:
    // Drops the loaders not started yet, without a callback.
    void stop();
    // Drops them too and ends the worker; the next load makes another.
    void reset();

private:
    friend class HttpLoadWorker;

    HttpLoadManager();
    // The oldest loader not started yet; null when none is left.
    QSharedPointer<HttpLoader> takeLoader();

    HttpLoadWorker* m_worker = nullptr;
    QTimer m_idleTimer;
    QList<QSharedPointer<HttpLoader>> m_loaders;
    QMutex m_mutex;
};

} // namespace cvd::net
