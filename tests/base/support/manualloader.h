#pragma once

#include "base/objects/filesloader.h"

#include <QFile>
#include <QList>

// A download the test finishes by hand, standing in for the file transfers. It behaves as the
// loader promises: stop reports completion without error, abort reports nothing and removes an
// unfinished target file, and completion is its last act on itself.
class ManualLoader : public cvd::base::FilesLoader
{
public:
    ManualLoader(QList<ManualLoader*>* made, const QString& path, int cacheKind, Finished finished)
        : m_made(made)
        , m_path(path)
        , m_cacheKind(cacheKind)
        , m_finished(std::move(finished))
    {
        m_made->append(this);
    }
    ManualLoader(QList<ManualLoader*>* made, Finished finished)
        : ManualLoader(made, QString(), PhotoCache, std::move(finished))
    {}
    ~ManualLoader() override { m_made->removeOne(this); }

    // Bytes that start() finds in the cache and completes with at once.
    static QByteArray& cached()
    {
        static QByteArray bytes;
        return bytes;
    }

    void start(bool) override
    {
        if (!cached().isEmpty()) {
            m_data = cached();
            m_state = Done;
            m_finished(false, {});
            return;
        }
        m_state = Loading;
        if (!m_path.isEmpty()) {
            QFile file(m_path);
            file.open(QIODevice::WriteOnly);
        }
    }
    void stop() override
    {
        m_state = Stopped;
        m_finished(false, {});
    }
    void abort() override
    {
        ++aborted;
        if (!m_path.isEmpty() && m_state != Done) {
            QFile::remove(m_path);
        }
    }
    int state() const override { return m_state; }
    qint32 loadedBytes() const override { return qint32(m_data.size()); }
    QByteArray data() const override { return m_path.isEmpty() ? m_data : QByteArray(); }
    QString path() const override { return m_path; }
    int cacheKind() const { return m_cacheKind; }

    void progress(const QByteArray& part)
    {
        m_data += part;
        reportProgress();
    }
    void finish(const QByteArray& data)
    {
        m_data = data;
        if (!m_path.isEmpty()) {
            QFile file(m_path);
            file.open(QIODevice::WriteOnly);
            file.write(data);
        }
        m_state = Done;
        m_finished(false, {});
    }
    void fail(const QString& error)
    {
        m_state = Failed;
        m_finished(true, error);
    }

    int aborted = 0;

private:
    QList<ManualLoader*>* m_made;
    QString m_path;
    int m_cacheKind;
    Finished m_finished;
    int m_state = Idle;
    QByteArray m_data;
};
