#pragma once

#include "base/files/httploader.h"
#include "base/objects/filelocation.h"
#include "base/objects/filesloader.h"
#include "rpc/rpcsender.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <memory>

namespace cvd {
class Error;
}

namespace tl::storage {
class TLFile;
}

namespace cvd::base {
class DataCache;
}

namespace cvd::net {

// One download of a stored file in parts of 64 KiB, four in flight over the download sessions,
// into memory (and the organization's cache) or into a file. The cache is looked up and filled
// under the cache key (the file id unless one is set). Every part but the last must be whole and
// none may pass the size; the first failure cancels the rest and is reported once. A download into
// memory holds at most MaxMemoryBytes: a larger size fails before anything is asked, and one of
// unknown size fails at the first part past it.
class FilesLoader : public base::FilesLoader, public rpc::RpcSender
{
public:
    static constexpr qint32 PartSize = 65536;
    static constexpr int MaxPartsInFlight = 4;
    static constexpr qint32 FirstDownloadSession = 20;
    static constexpr qint32 DownloadSessions = 4;
    static constexpr qint32 RequestTimeoutMs = 5000;
    static constexpr qint32 RequestSendings = 3;
    // The cap of the program's other downloads into memory.
    static constexpr qint64 MaxMemoryBytes = HttpLoader::MaxBodyBytes;

    // A zero size is not known: parts are then asked one at a time until one is not whole. The
    // cache may be null; cacheKind picks its folder, and only AudioCache downloads into the path.
    FilesLoader(const base::FileLocation& location, qint32 size, const QString& path, base::DataCache* cache,
                int cacheKind, Finished finished);
    ~FilesLoader() override;

    // Makes these the loaders media objects create, each with the cache of its organization's context.
    static void install();

    void start(bool localOnly) override;
    // Cancels the download: state Stopped, then progress and finished without error.
    void stop() override;
    // Cancels what is pending and removes an unfinished target file; reports nothing.
    void abort() override;
    int state() const override { return m_state; }
    qint32 loadedBytes() const override { return m_loadedBytes; }
    QByteArray data() const override { return m_data; }
    QString path() const override { return m_path; }

private:
    bool tryLocalLoad();
    qint64 key() const { return cacheKey() != 0 ? cacheKey() : m_location.fileId; }
    void sendPart(qint32 offset);
    void onPartLoaded(const tl::storage::TLFile& file, qint32 offset);
    void onPartError(const Error& error, qint32 offset);
    // The answer fits the part asked: whole unless it is the last, never past the size.
    bool fits(qint32 offset, qint32 length) const;
    bool complete(qint32 length) const;
    // Ends the download with the error text; the last act on the loader.
    void fail(const QString& text);
    void finish();

    base::FileLocation m_location;
    qint32 m_size;
    QString m_path;
    base::DataCache* m_cache;
    int m_cacheKind;
    Finished m_finished;
    bool m_fileMode = false;
    qint32 m_loadedBytes = 0;
    int m_state = Idle;
    QByteArray m_data;
    QFile m_file;
    qint32 m_nextOffset = 0;
    // Offsets asked and not answered, with the failed sendings of each.
    QMap<qint32, int> m_inFlight;
    // Cleared by the destructor: a callback may delete the loader.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace cvd::net
