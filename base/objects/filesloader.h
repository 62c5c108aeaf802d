#pragma once

#include "base/objects/filelocation.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace cvd::base {

// One download of a stored file, as photos and file media start it. Stands in for the file loader of
// the file transfers until that subsystem provides its loaders through setFactory.
class FilesLoader
{
public:
    enum State
    {
        Idle = 0,
        Failed = 1,
        Stopped = 2,
        Loading = 3,
        Done = 4
    };
    // The loader's last act: its owner may delete it inside the call.
    using Finished = std::function<void(bool failed, const QString& error)>;
    // Where the bytes go when no target path is given.
    enum CacheKind
    {
        AudioCache = 0,
        PhotoCache = 1,
        GifCache = 2,
    };
    // Location, expected size, target path (empty: into memory and the cache), cache kind, completion.
    using Factory = std::function<std::unique_ptr<FilesLoader>(const FileLocation&, qint32, const QString&,
                                                               int, Finished)>;

    virtual ~FilesLoader() = default;

    // Called on every part that arrives.
    void setProgressCallback(std::function<void()> progress) { m_progress = std::move(progress); }
    // The id the bytes are cached under when it is not the file's own.
    void setCacheKey(qint64 key) { m_cacheKey = key; }
    qint64 cacheKey() const { return m_cacheKey; }

    virtual void start(bool localOnly) = 0;
    virtual void stop() = 0;
    // Cancels what is outstanding; an unfinished target file is removed.
    virtual void abort() = 0;
    virtual int state() const = 0;
    virtual qint32 loadedBytes() const = 0;
    virtual QByteArray data() const = 0;
    virtual QString path() const = 0;

    // Null until a file-transfer implementation is installed.
    static std::unique_ptr<FilesLoader> create(const FileLocation& location, qint32 expectedSize,
                                               const QString& path, int cacheKind, Finished finished);
    static void setFactory(Factory factory);

protected:
    FilesLoader() = default;
    void reportProgress() const
    {
        if (m_progress) {
            m_progress();
        }
    }
    FilesLoader(const FilesLoader&) = delete;
    FilesLoader& operator=(const FilesLoader&) = delete;

private:
    std::function<void()> m_progress;
    qint64 m_cacheKey = 0;
};

} // namespace cvd::base
