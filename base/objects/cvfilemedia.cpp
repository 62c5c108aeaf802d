/*
 * Runs the download of one stored file through a FilesLoader that lives as long as the transfer.
 * startLoader() creates and starts it, and its callbacks lead to onLoadProgress() and
 * onLoadFinished(). The latter records the path, lets the subclass inspect the file through
 * onLoaded(), tells the context and drops the loader, which makes room for the next download.
 */
#include "base/objects/cvfilemedia.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/datacache.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/filesloader.h"
#include "core/applog.h"

#include <QFileInfo>

namespace cvd::base {

CVFileMedia::CVFileMedia(ContextModel* model)
    : CVMediaData(model)
{}

CVFileMedia::~CVFileMedia()
{
    // The loader's callbacks hold this object, so it is aborted before the object goes.
    releaseLoader();
}

void CVFileMedia::download(const QString& path)
{
    if (m_loader) {
        return;
    }
    if (!startLoader({organizationId(), id(), accessHash(), m_dcId}, size(), path, FilesLoader::AudioCache, 0,
                     false, [this](bool failed, const QString& error) { onLoadFinished(failed, error); })) {
        // No loader is installed: the download is reported, not left waiting for nothing.
        onLoadFinished(true, QStringLiteral("no file loader"));
    }
}

bool CVFileMedia::startLoader(const FileLocation& location, qint32 size, const QString& path, int cacheKind,
                              qint64 cacheKey, bool localOnly,
                              std::function<void(bool, const QString&)> finished)
{
    releaseLoader();
    m_loader = FilesLoader::create(location, size, path, cacheKind, std::move(finished));
    if (!m_loader) {
        return false;
    }
    m_loader->setCacheKey(cacheKey);
    // The key and the callback are set before start(), so that they are in place when loading
    // begins.
    m_loader->setProgressCallback([this] { onLoadProgress(); });
    m_loader->start(localOnly);
    return true;
}

void CVFileMedia::onLoadFinished(bool failed, const QString& error)
{
    Context* ctx = context();
    if (failed) {
        log("filemedia", LogLevel::Error, 0, "file media download failed:", error);
        setFailed(true);
        ctx->notifyFileMediaLoadFailed(this);
    } else if (m_loader && m_loader->state() == FilesLoader::Done) {
        const QString path = m_loader->path();
        if (!path.isEmpty()) {
            // Recorded before onLoaded(), because subclasses find the file by asking the cache for
            // the id.
            ctx->dataCache()->setDocumentPath(id(), path);
        }
        setFailed(false);
        // The bytes may still prove unusable: such a media stays failed.
        onLoaded();
        if (!isFailed()) {
            ctx->notifyFileMediaLoaded(this);
        }
    } else {
        // Neither failed nor done, as after a stop: the media goes back to idle without an error.
        setFailed(false);
    }
    // Released only now, since the path above and loaderData() in onLoaded() still need the
    // loader.
    releaseLoader();
    model()->updateMessagesOf(this, false);
}

void CVFileMedia::onLoadProgress()
{
    model()->updateMessagesOf(this, false);
}

void CVFileMedia::cancelDownload()
{
    if (m_loader && m_loader->state() == FilesLoader::Loading) {
        m_loader->stop();
    }
}

bool CVFileMedia::isDownloading() const
{
    return m_loader && m_loader->state() == FilesLoader::Loading;
}

bool CVFileMedia::isDownloaded() const
{
    const QString path = context()->dataCache()->documentPath(id());
    // The disk is asked as well, so a file deleted since its download counts as not downloaded.
    return !path.isEmpty() && QFileInfo::exists(path);
}

qint32 CVFileMedia::loadedSize() const
{
    // With no loader the figure is the upload's progress.
    return m_loader ? m_loader->loadedBytes() : uploadProgress();
}

QByteArray CVFileMedia::loaderData() const
{
    return m_loader ? m_loader->data() : QByteArray();
}

int CVFileMedia::loaderState() const
{
    return m_loader ? m_loader->state() : FilesLoader::Idle;
}

void CVFileMedia::releaseLoader()
{
    if (m_loader) {
        m_loader->abort();
        m_loader.reset();
    }
}

} // namespace cvd::base
