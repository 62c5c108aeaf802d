#pragma once

#include "base/objects/cvmedia.h"
#include "base/objects/cvmodelobject.h"

#include <QByteArray>
#include <QString>

namespace cvd::base {

// A media object registered by id in the context registry and shared by the messages that show it.
class CVMediaData : public CVMedia, public CVModelObject
{
public:
    explicit CVMediaData(ContextModel* model)
        : CVModelObject(model)
    {}

    bool isMediaData() const override { return true; }
    virtual void download(const QString&) {}
    virtual bool isDownloading() const = 0;
    virtual void cancelDownload() = 0;
    virtual bool isDownloaded() const = 0;
    bool isFailed() const { return m_failed; }
    virtual qint32 size() const = 0;
    virtual qint32 loadedSize() const = 0;
    virtual bool hasPhotoFile(qint64) const { return false; }
    virtual QByteArray localData() const { return {}; }
    // The file that holds the local bytes, when they are in one; empty otherwise.
    virtual QString localPath() const { return {}; }

    qint64 id() const { return m_id; }
    void setId(qint64 id) { m_id = id; }
    qint64 accessHash() const { return m_accessHash; }
    void setAccessHash(qint64 hash) { m_accessHash = hash; }
    qint32 date() const { return m_date; }
    void setDate(qint32 date) { m_date = date; }
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    const QString& mimeType() const { return m_mimeType; }
    void setMimeType(const QString& mimeType) { m_mimeType = mimeType; }
    qint32 uploadProgress() const { return m_uploadProgress; }
    void setUploadProgress(qint32 progress) { m_uploadProgress = progress; }
    void setFailed(bool failed) { m_failed = failed; }
    // The context's uploads manager has a running or waiting upload of the id.
    bool isUploading() const;
    // The last upload of the media failed and the uploads manager keeps it for a retry; a failed
    // download does not count.
    bool uploadFailed() const;
    // Clears a failure mark, then asks the manager to upload the id again.
    void retryUpload();
    // Gives the upload up; the messages that show the media are deleted.
    void cancelUpload();

private:
    qint64 m_id = 0;
    qint64 m_accessHash = 0;
    qint32 m_date = 0;
    QString m_caption;
    QString m_mimeType;
    qint32 m_uploadProgress = 0;
    bool m_failed = false;
};

} // namespace cvd::base
