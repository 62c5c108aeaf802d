/*
 * Downloads a stored file part by part over RPC, after first looking for it in the cache. start()
 * opens a window of requests; each answer reaches onPartLoaded(), which puts the bytes at their
 * offset and asks for the next part, until complete() sees the end and finish() reports it.
 * m_inFlight ties an answer to its request and counts the failures of each part. Since a callback
 * may delete the loader, code that goes on after calling out keeps its own copy of m_alive and
 * tests it before touching a member.
 */
#include "base/files/filesloader.h"

#include "base/context/context.h"
#include "base/files/datacache.h"
#include "base/files/logcategories.h"
#include "base/manager/cvappmanager.h"
#include "core/applog.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

namespace cvd::net {

namespace {

// One count for every loader, so that downloads spread over the sessions together.
qint32 nextDownloadSession()
{
    static qint32 sendings = 0;
    return FilesLoader::FirstDownloadSession + (sendings++ % FilesLoader::DownloadSessions);
}

template <typename... Parts> void logError(const Parts&... parts)
{
    log(logcat::Loader, LogLevel::Error, 0, parts...);
}

} // namespace

FilesLoader::FilesLoader(const base::FileLocation& location, qint32 size, const QString& path,
                         base::DataCache* cache, int cacheKind, Finished finished)
    : m_location(location)
    , m_size(qMax(0, size))
    , m_path(path)
    , m_cache(cache)
    , m_cacheKind(cacheKind)
    , m_finished(std::move(finished))
{}

FilesLoader::~FilesLoader()
{
    *m_alive = false;
}

void FilesLoader::install()
{
    base::FilesLoader::setFactory([](const base::FileLocation& location, qint32 size, const QString& path,
                                     int cacheKind, Finished finished) -> std::unique_ptr<base::FilesLoader> {
        base::Context* context = base::findContext(location.organizationId);
        return std::make_unique<FilesLoader>(location, size, path, context ? context->dataCache() : nullptr,
                                             cacheKind, std::move(finished));
    });
}

void FilesLoader::start(bool localOnly)
{
    cancelAll();
    m_inFlight.clear();
    m_loadedBytes = 0;
    m_state = Idle;
    m_data.clear();
    // A path with another cache kind still loads into memory, but then finish() keeps the data out
    // of the cache.
    m_fileMode = !m_path.isEmpty() && m_cacheKind == AudioCache;
    if (m_fileMode) {
        m_file.close();
        m_file.setFileName(m_path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_state = Failed;
        }
    }
    if (m_state != Failed && !m_fileMode && m_size > MaxMemoryBytes) {
        logError("size past the memory cap", m_size);
        m_state = Failed;
        m_finished(true, QStringLiteral("LOADER_TOO_LARGE"));
        return;
    }
    // A failed lookup does not end a normal start: tryLocalLoad() may have set Failed, and Loading
    // replaces it. With localOnly that Failed stands and is reported below, while a plain miss
    // leaves Idle and reports nothing.
    if (m_state != Failed && !tryLocalLoad() && !localOnly) {
        m_state = Loading;
        int parts = 1;
        if (m_size != 0) {
            if (m_fileMode) {
                m_file.resize(m_size);
            } else {
                m_data.reserve(m_size);
            }
            // Rounded up and capped: 150000 bytes need 3 parts, 1000000 bytes need 16 and start
            // with 4. The 64-bit sum keeps a size near the qint32 limit from overflowing.
            parts = int(qMin<qint64>((qint64(m_size) + PartSize - 1) / PartSize, MaxPartsInFlight));
        }
        const std::shared_ptr<bool> alive = m_alive;
        m_nextOffset = 0;
        for (int i = 0; i < parts; ++i) {
            sendPart(m_nextOffset);
            if (!*alive || m_state != Loading) {
                return;
            }
            m_nextOffset += PartSize;
        }
        reportProgress();
        return;
    }
    if (m_state == Done) {
        m_finished(false, QString());
    } else if (m_state == Failed) {
        m_finished(true, QStringLiteral("LOADER_START_FAILED"));
    }
}

bool FilesLoader::tryLocalLoad()
{
    if (m_cache == nullptr) {
        return m_state == Done;
    }
    QByteArray found;
    if (m_cacheKind == PhotoCache && m_size != 0) {
        found = m_cache->getImage(key());
    } else if (m_path.isEmpty()) {
        found = m_cacheKind == GifCache ? m_cache->getGiphy(key()) : m_cache->getAudio(key());
    }
    // GIF data is taken at whatever length it has, and a miss counts as Failed, so a localOnly
    // start reports it as an error.
    if (m_cacheKind == GifCache) {
        if (found.isEmpty()) {
            m_state = Failed;
        } else {
            m_data = found;
            m_state = Done;
        }
    } else if (!found.isEmpty()) {
        if (found.size() == m_size) {
            m_data = found;
            m_state = Done;
        } else {
            logError("tryLocalLoad() files sizes mismatch");
            m_state = Failed;
        }
    }
    return m_state == Done;
}

void FilesLoader::sendPart(qint32 offset)
{
    // A retry keeps its entry, and with it the failure count that limits the retries.
    if (!m_inFlight.contains(offset)) {
        m_inFlight.insert(offset, 0);
    }
    send(tl::Ptr<tl::storage::TLPGetFile>::create(
             m_location.organizationId,
             tl::Ptr<tl::TL_inputFileLocation>::create(m_location.fileId, m_location.accessHash), offset,
             PartSize),
         rpc::RpcCallbackEx<tl::storage::TLFile>::create(
             [this, offset](const tl::storage::TLFile& file) { onPartLoaded(file, offset); },
             [this, offset](const Error& error) { onPartError(error, offset); }),
         {RequestTimeoutMs, RequestSendings}, nextDownloadSession(), nullptr);
}

bool FilesLoader::fits(qint32 offset, qint32 length) const
{
    if (length > PartSize) {
        return false;
    }
    // With a size of 150000 the part at 131072 must have 18928 bytes and the earlier ones 65536.
    return m_size == 0 || length == qMin(PartSize, m_size - offset);
}

// If an unknown size is a multiple of PartSize, an empty part marks the end: 131072 bytes take
// three requests.
bool FilesLoader::complete(qint32 length) const
{
    // Without a size the first part that is not whole is the last.
    return m_size != 0 ? m_loadedBytes == m_size : length < PartSize;
}

void FilesLoader::onPartLoaded(const tl::storage::TLFile& file, qint32 offset)
{
    // Taking the offset out first means a second answer for the same part is refused instead of
    // being counted twice.
    if (!m_inFlight.remove(offset)) {
        logError("part request not found");
        fail(QStringLiteral("LOADER_LOCAL_ERROR"));
        return;
    }
    const QByteArray bytes = file.bytes.toByteArray();
    const qint32 length = qint32(bytes.size());
    if (!fits(offset, length)) {
        logError("part does not fit", offset, length);
        fail(QStringLiteral("LOADER_LOCAL_ERROR"));
        return;
    }
    if (!m_fileMode && qint64(offset) + length > MaxMemoryBytes) {
        logError("download past the memory cap", offset, length);
        fail(QStringLiteral("LOADER_TOO_LARGE"));
        return;
    }
    if (m_fileMode) {
        if (!m_file.seek(offset) || m_file.write(bytes) != length) {
            logError("write failed");
            fail(QStringLiteral("LOADER_LOCAL_ERROR"));
            return;
        }
    } else {
        // Parts can arrive out of order, so the buffer may grow past a gap that a later answer
        // fills; that is why m_loadedBytes, not the buffer's length, decides completion.
        if (m_data.size() < offset + length) {
            m_data.resize(offset + length);
        }
        m_data.replace(offset, length, bytes);
    }
    m_loadedBytes += length;
    if (complete(length)) {
        finish();
        return;
    }
    // Decided before m_nextOffset moves. For 150000 bytes start() leaves it at 196608, so no
    // further part is asked; with an unknown size the next part follows the one just answered.
    const bool more = m_size == 0 || m_nextOffset < m_size;
    if (m_size == 0) {
        m_nextOffset = offset + PartSize;
    }
    if (more) {
        const std::shared_ptr<bool> alive = m_alive;
        sendPart(m_nextOffset);
        if (!*alive || m_state != Loading) {
            return;
        }
        m_nextOffset += PartSize;
        reportProgress();
    } else if (m_inFlight.isEmpty()) {
        logError("unknown error");
        fail(QStringLiteral("LOADER_LOCAL_ERROR"));
    }
}

void FilesLoader::onPartError(const Error& error, qint32 offset)
{
    logError("TLPGetFile", error.toString());
    const auto part = m_inFlight.find(offset);
    if (part == m_inFlight.end()) {
        fail(QStringLiteral("LOCAL_UNKNOWN_PART"));
        return;
    }
    // The first failure asks for the part again, the second ends the whole download.
    if (++part.value() >= 2) {
        fail(error.toString());
        return;
    }
    sendPart(offset);
}

void FilesLoader::fail(const QString& text)
{
    cancelAll();
    m_inFlight.clear();
    m_state = Failed;
    if (m_fileMode) {
        m_file.close();
    }
    // State and file are settled before the call, as the callback may read state() or delete the
    // loader.
    m_finished(true, text);
}

void FilesLoader::finish()
{
    cancelAll();
    m_inFlight.clear();
    if (m_cache != nullptr && m_path.isEmpty()) {
        if (m_cacheKind == PhotoCache) {
            m_cache->putImage(key(), m_data);
        } else if (m_cacheKind == GifCache) {
            m_cache->putGiphy(key(), m_data);
        } else {
            m_cache->putAudio(key(), m_data);
        }
    }
    m_state = Done;
    if (m_fileMode) {
        m_file.close();
    }
    m_finished(false, QString());
}

void FilesLoader::stop()
{
    cancelAll();
    m_inFlight.clear();
    m_state = Stopped;
    // The progress report may already delete the loader, and m_finished with it.
    const std::shared_ptr<bool> alive = m_alive;
    reportProgress();
    if (*alive) {
        m_finished(false, QString());
    }
}

void FilesLoader::abort()
{
    cancelAll();
    m_inFlight.clear();
    if (m_fileMode) {
        m_file.close();
        // A finished file stays; after a failure the partial file is still on disk and is removed
        // here.
        if (m_state != Done) {
            QFile::remove(m_path);
        }
    }
}

} // namespace cvd::net
