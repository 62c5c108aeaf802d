#pragma once

#include "base/objects/filelocation.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace cvd::base {

// What a remote photo needs of one file download. Stands in for the file loader of the file
// transfers until that subsystem provides its loaders through setFactory.
class PhotoLoader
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
    // Location, expected size, target path (empty: into memory), completion.
    using Factory =
        std::function<std::unique_ptr<PhotoLoader>(const FileLocation&, qint32, const QString&, Finished)>;

    virtual ~PhotoLoader() = default;

    virtual void start(bool localOnly) = 0;
    virtual void stop() = 0;
    // Cancels what is outstanding; an unfinished target file is removed.
    virtual void abort() = 0;
    virtual int state() const = 0;
    virtual qint32 loadedBytes() const = 0;
    virtual QByteArray data() const = 0;
    virtual QString path() const = 0;

    // Null until a file-transfer implementation is installed.
    static std::unique_ptr<PhotoLoader> create(const FileLocation& location, qint32 expectedSize,
                                               const QString& path, Finished finished);
    static void setFactory(Factory factory);

protected:
    PhotoLoader() = default;
    PhotoLoader(const PhotoLoader&) = delete;
    PhotoLoader& operator=(const PhotoLoader&) = delete;
};

} // namespace cvd::base
