/*
 * Queues loads and wakes a worker by signal to start them. load() makes the worker on demand,
 * appends the loader under the mutex and emits loaderAdded(), whose slot takes loaders back out
 * through takeLoader(). The queue holds a loader only until it is taken; afterwards the
 * requester's pointer keeps it alive.
 */
#include "base/files/httploadmanager.h"

#include "base/files/httploader.h"
#include "base/files/httploadworker.h"
#include "base/objects/httploader.h"

#include <QMutexLocker>

namespace cvd::net {

namespace {

HttpLoadManager*& instancePointer()
{
    static HttpLoadManager* manager = nullptr;
    return manager;
}

} // namespace

HttpLoadManager* HttpLoadManager::instance()
{
    if (instancePointer() == nullptr) {
        instancePointer() = new HttpLoadManager();
    }
    return instancePointer();
}

bool HttpLoadManager::hasInstance()
{
    return instancePointer() != nullptr;
}

void HttpLoadManager::deleteInstance()
{
    delete instancePointer();
    instancePointer() = nullptr;
}

void HttpLoadManager::install()
{
    base::HttpLoadManager::instance()->setFactory(
        [](const QString& url, base::HttpLoadManager::Progress progress,
           base::HttpLoadManager::Completion completion, int timeoutMs) -> QSharedPointer<base::HttpLoader> {
            // The instance is looked up at each load, so a manager deleted in between is replaced
            // by a new one.
            return instance()->load(url, std::move(progress), std::move(completion), timeoutMs);
        });
}

void HttpLoadManager::uninstall()
{
    // The factory goes first, since a load through it would create the instance again.
    base::HttpLoadManager::instance()->setFactory({});
    deleteInstance();
}

HttpLoadManager::HttpLoadManager()
{
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(IdleMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &HttpLoadManager::stop);
}

HttpLoadManager::~HttpLoadManager()
{
    reset();
}

QSharedPointer<HttpLoader> HttpLoadManager::load(const QString& url, std::function<void()> progress,
                                                 std::function<void()> finished, int timeoutMs)
{
    if (m_worker == nullptr) {
        m_worker = new HttpLoadWorker(this);
        connect(this, &HttpLoadManager::loaderAdded, m_worker, &HttpLoadWorker::processTasks);
    }
    auto loader = QSharedPointer<HttpLoader>(
        new HttpLoader(url, std::move(progress), std::move(finished), timeoutMs), &HttpLoader::release);
    {
        QMutexLocker locker(&m_mutex);
        m_loaders.append(loader);
    }
    // Sender and worker share a thread, so the slot runs before emit returns. The lock must be
    // released by then, because takeLoader() locks the same non-recursive mutex.
    emit loaderAdded();
    m_idleTimer.start();
    return loader;
}

void HttpLoadManager::stop()
{
    {
        QMutexLocker locker(&m_mutex);
        m_loaders.clear();
    }
    m_idleTimer.stop();
}

void HttpLoadManager::reset()
{
    stop();
    if (m_worker != nullptr) {
        // The old worker stays connected until its deletion; the flag keeps it from taking loaders
        // meant for its successor.
        m_worker->requestStop();
        m_worker->deleteLater();
        m_worker = nullptr;
    }
}

QSharedPointer<HttpLoader> HttpLoadManager::takeLoader()
{
    QMutexLocker locker(&m_mutex);
    return m_loaders.isEmpty() ? QSharedPointer<HttpLoader>() : m_loaders.takeFirst();
}

} // namespace cvd::net
