#pragma once

#include "base/objects/cvmediadata.h"
#include "base/objects/filelocation.h"

#include <QSharedPointer>

#include <functional>
#include <memory>

namespace cvd::base {

class AbstractPhoto;
class FilesLoader;

// A media object whose bytes are one stored file, downloaded on request into a chosen file or
// into the organization's cache.
class CVFileMedia : public CVMediaData
{
public:
    explicit CVFileMedia(ContextModel* model);
    ~CVFileMedia() override;

    // A second request while one runs is ignored.
    void download(const QString& path) override;
    bool isDownloading() const override;
    // Stops a running download; the media is idle again, not failed, and keeps no partial file.
    void cancelDownload() override;
    // A local file is recorded for the id and still exists.
    bool isDownloaded() const override;
    qint32 size() const override { return m_size; }
    qint32 loadedSize() const override;
    virtual QSharedPointer<AbstractPhoto> thumbnail() const { return {}; }

    qint32 dcId() const { return m_dcId; }
    void setDcId(qint32 dcId) { m_dcId = dcId; }
    void setSize(qint32 size) { m_size = size; }

    // The loader's callbacks; every message showing the media is refreshed.
    void onLoadFinished(bool failed, const QString& error);
    void onLoadProgress();
    // Aborts and deletes a running loader; an unfinished target file is removed.
    void releaseLoader();

protected:
    // Once after a successful download, before the context hears of it.
    virtual void onLoaded() {}
    // Replaces the loader by a started one; false when none could be made.
    bool startLoader(const FileLocation& location, qint32 size, const QString& path, int cacheKind,
                     qint64 cacheKey, bool localOnly, std::function<void(bool, const QString&)> finished);
    // The running loader's bytes: what a download into memory brought, empty otherwise.
    QByteArray loaderData() const;
    int loaderState() const;

private:
    std::unique_ptr<FilesLoader> m_loader;
    qint32 m_dcId = 0;
    qint32 m_size = 0;
};

} // namespace cvd::base
