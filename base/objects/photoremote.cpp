/*
 * Downloads a photo's bytes through one loader at a time and tells the photo's own callback, then
 * a process-wide notifier. load creates and starts the loader, onLoadFinished takes its result and
 * drops it, and keep stores the bytes. With a known size the news goes out at once; otherwise it
 * waits for the decode that finds the size.
 */
#include "base/objects/photoremote.h"

#include "core/applog.h"

#include <QFile>

namespace cvd::base {

namespace {

std::function<void(qint32, qint64)>& loadedNotifier()
{
    static std::function<void(qint32, qint64)> notifier;
    return notifier;
}

} // namespace

PhotoRemote::PhotoRemote(const FileLocation& location, int width, int height, const QByteArray& bytes,
                         LoadedCallback callback)
    : AbstractPhoto(location, width, height, bytes)
    , m_expectedSize(qint32(bytes.size()))
    , m_loadedCallback(std::move(callback))
{}

PhotoRemote::PhotoRemote(const FileLocation& location, int width, int height, qint32 expectedSize,
                         LoadedCallback callback)
    : AbstractPhoto(location, width, height, QByteArray())
    , m_expectedSize(expectedSize)
    , m_loadedCallback(std::move(callback))
{}

PhotoRemote::~PhotoRemote()
{
    // The loader's completion captures this, so an outstanding download is cancelled before the
    // members go.
    if (m_loader) {
        m_loader->abort();
    }
}

void PhotoRemote::setLoadedNotifier(std::function<void(qint32, qint64)> notifier)
{
    loadedNotifier() = std::move(notifier);
}

bool PhotoRemote::load(bool localOnly, const QString& path)
{
    if (!data().isEmpty()) {
        return true;
    }
    // A failed photo loads again only when asked outright, never by a paint's look in the cache.
    if (m_sizing || (localOnly && isFailed())) {
        return false;
    }
    if (!m_loader) {
        m_loader =
            FilesLoader::create(location(), m_expectedSize, path, FilesLoader::PhotoCache,
                                [this](bool failed, const QString& error) { onLoadFinished(failed, error); });
        if (!m_loader) {
            return false;
        }
    }
    // A stopped loader is kept and started again here, while one that is loading is left alone.
    // The path and expected size count only when the loader is created, so a later call with
    // another path does not redirect it.
    if (m_loader->state() == FilesLoader::Idle || m_loader->state() == FilesLoader::Stopped) {
        m_loader->start(localOnly);
    }
    // Asks for the bytes and not for m_loader, which onLoadFinished empties if start completes
    // within the call.
    return !data().isEmpty();
}

void PhotoRemote::cancel()
{
    if (m_loader && m_loader->state() == FilesLoader::Loading) {
        m_loader->stop();
    }
}

bool PhotoRemote::isLoading() const
{
    return m_sizing || (m_loader && m_loader->state() == FilesLoader::Loading);
}

int PhotoRemote::loadedBytes() const
{
    return m_loader ? m_loader->loadedBytes() : int(data().size());
}

int PhotoRemote::totalBytes() const
{
    // An expected size of 0 counts as unknown: with 500 bytes in memory the answer is then 500.
    return m_expectedSize != 0 ? m_expectedSize : int(data().size());
}

void PhotoRemote::onLoadFinished(bool failed, const QString& error)
{
    if (!m_loader) {
        log(nullptr, LogLevel::Error, 0, "PhotoRemote::onLoadFinished() loader is null");
        return;
    }
    bool notify = false;
    if (m_loader->state() == FilesLoader::Done && !failed) {
        // Copied out because the loader is dropped at the end of this method, while the sizing
        // decode may still need both values.
        const QByteArray bytes = m_loader->data();
        const QString path = m_loader->path();
        if (width() == 0 || height() == 0) {
            // Bytes that give no image fail the photo: neither a paint nor the cache loads them again.
            m_sizing = decodeAway(bytes, [this, bytes, path](const QImage& image) {
                // Cleared first, so that isLoading no longer counts the sizing decode by the time
                // the callbacks run.
                m_sizing.reset();
                if (image.isNull()) {
                    setFailed(true);
                    return;
                }
                setSize(image.width(), image.height());
                if (keep(bytes, path)) {
                    tellLoaded();
                }
            });
        } else {
            notify = keep(bytes, path);
        }
    }
    if (failed) {
        // A timeout does not mark the photo failed, so localOnly loads may still try again; after
        // another error load turns them away.
        if (error != QLatin1String("LOCAL_REQUEST_TIMEOUT")) {
            setFailed(true);
        }
        // Organization 7 and file 255 are logged as "7:0xff".
        const QString where = QString::number(location().organizationId) + QStringLiteral(":0x") +
                              QString::number(quint64(location().fileId), 16);
        log(nullptr, LogLevel::Error, 0,
            QStringLiteral("CVRemotePhoto::onLoadFinished() location(%0) error(%1)").arg(where, error));
    }
    // Reporting completion is the loader's last act, so it may go here.
    std::unique_ptr<FilesLoader> finished = std::move(m_loader);
    // m_loader is null from here on, so the next load that needs a download creates a new loader.
    finished->abort();
    if (notify) {
        tellLoaded();
    }
}

bool PhotoRemote::keep(const QByteArray& bytes, const QString& path)
{
    // The bytes stay in memory even when they also go to a file. With a target path the answer is
    // false whether or not the write succeeds, so onLoadFinished does not call tellLoaded for such
    // a download.
    setBytes(bytes);
    if (path.isEmpty()) {
        return !bytes.isEmpty();
    }
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    file.close();
    // A short write, such as 300 of 500 bytes, counts as failed, and the partial file is removed.
    if (!written) {
        file.remove();
    }
    return false;
}

void PhotoRemote::decoded()
{
    tellLoaded();
}

void PhotoRemote::tellLoaded()
{
    const qint64 fileId = location().fileId;
    // Works on a copy, so the callback may replace itself through setLoadedCallback. The photo
    // must outlive the call, since location() is read afterwards.
    const LoadedCallback callback = m_loadedCallback;
    if (callback) {
        callback(fileId);
    }
    if (loadedNotifier()) {
        loadedNotifier()(location().organizationId, fileId);
    }
}

} // namespace cvd::base
