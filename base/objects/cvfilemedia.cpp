#include "base/objects/cvfilemedia.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/datacache.h"
#include "base/objects/filesloader.h"
#include "core/applog.h"

#include <QFileInfo>

namespace cvd::base {

CVFileMedia::CVFileMedia(ContextModel* model)
    : CVMediaData(model)
{}

CVFileMedia::~CVFileMedia()
{
    releaseLoader();
}

void CVFileMedia::download(const QString& path)
{
    if (m_loader) {
        return;
    }
    const FileLocation location{organizationId(), id(), accessHash(), m_dcId};
    m_loader =
        FilesLoader::create(location, size(), path, FilesLoader::AudioCache,
                            [this](bool failed, const QString& error) { onLoadFinished(failed, error); });
    if (m_loader) {
        m_loader->setProgressCallback([this] { onLoadProgress(); });
        m_loader->start(false);
    }
}

void CVFileMedia::onLoadFinished(bool failed, const QString& error)
{
    Context* ctx = context();
    if (failed) {
        AppLog::instance()->write("filemedia", 3, true, 0, "file media download failed:", error);
        ctx->notifyFileMediaLoadFailed(this);
    } else if (m_loader && m_loader->state() == FilesLoader::Done) {
        const QString path = m_loader->path();
        DataCache* cache = ctx->dataCache();
        if (!path.isEmpty() && cache) {
            cache->setDocumentPath(id(), path);
        }
        onLoaded();
        ctx->notifyFileMediaLoaded(this);
    }
    setFailed(failed);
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
    const DataCache* cache = context()->dataCache();
    if (cache == nullptr) {
        return false;
    }
    const QString path = cache->documentPath(id());
    return !path.isEmpty() && QFileInfo::exists(path);
}

qint32 CVFileMedia::loadedSize() const
{
    return m_loader ? m_loader->loadedBytes() : uploadProgress();
}

void CVFileMedia::releaseLoader()
{
    if (m_loader) {
        m_loader->abort();
        m_loader.reset();
    }
}

} // namespace cvd::base
