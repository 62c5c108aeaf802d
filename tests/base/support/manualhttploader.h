/*
 * Puts loaders that a test drives by hand in place of those HttpLoadManager hands out. install()
 * registers a factory with the manager singleton, and each loader the factory makes is both
 * returned to the requester and appended to the test's list. The test picks its loader from that
 * list and calls progress(), finish() or fail(). Each of these stores the new bytes, total, error
 * or state before it runs the callback, so code that is called back already reads the new values.
 */
#pragma once

#include "base/objects/httploader.h"

#include <QList>

// An HTTP GET the test finishes by hand, standing in for the HTTP load manager of the file
// transfers. Completion never runs after cancel, as the manager promises.
class ManualHttpLoader : public cvd::base::HttpLoader
{
public:
    ManualHttpLoader(const QString& url, cvd::base::HttpLoadManager::Progress progress,
                     cvd::base::HttpLoadManager::Completion completion, int timeoutMs)
        : timeoutMs(timeoutMs)
        , m_url(url)
        , m_progress(std::move(progress))
        , m_completion(std::move(completion))
    {}

    // Installs a factory that keeps every loader it makes in made.
    static void install(QList<QSharedPointer<ManualHttpLoader>>* made)
    {
        // The factory holds a bare pointer to the list, so the list must outlive it; uninstall()
        // replaces it with an empty one.
        cvd::base::HttpLoadManager::instance()->setFactory(
            [made](const QString& url, cvd::base::HttpLoadManager::Progress progress,
                   cvd::base::HttpLoadManager::Completion completion, int timeoutMs) {
                auto loader = QSharedPointer<ManualHttpLoader>::create(url, std::move(progress),
                                                                       std::move(completion), timeoutMs);
                // The list shares ownership, so the test can still inspect a loader that the
                // requester has dropped.
                made->append(loader);
                return QSharedPointer<cvd::base::HttpLoader>(loader);
            });
    }
    static void uninstall() { cvd::base::HttpLoadManager::instance()->setFactory({}); }

    int state() const override { return m_state; }
    // Partial bytes show only as a count: after three bytes of ten, receivedBytes() is 3,
    // totalBytes() is 10 and data() is still empty.
    QByteArray data() const override { return m_state == Done ? m_data : QByteArray(); }
    QString errorString() const override { return m_error; }
    QString url() const override { return m_url; }
    qint64 receivedBytes() const override { return m_data.size(); }
    qint64 totalBytes() const override { return m_total; }
    void cancel() override { m_state = Cancelled; }

    void progress(const QByteArray& part, qint64 total)
    {
        m_data += part;
        m_total = total;
        m_progress();
    }
    void finish(const QByteArray& bytes)
    {
        // Replaces what progress() gathered instead of adding to it, so bytes must be the whole
        // body.
        m_data = bytes;
        m_total = bytes.size();
        m_state = Done;
        m_completion();
    }
    void fail(const QString& error)
    {
        m_error = error;
        m_state = Failed;
        m_completion();
    }

    const int timeoutMs;

private:
    QString m_url;
    cvd::base::HttpLoadManager::Progress m_progress;
    cvd::base::HttpLoadManager::Completion m_completion;
    int m_state = Loading;
    QByteArray m_data;
    qint64 m_total = 0;
    QString m_error;
};
