#pragma once

#include "base/files/upload.h"
#include "rpc/rpcsenderincontext.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>

namespace cvd {
class Error;
}

namespace cvd::net {

class FileReader;

// The uploads of one organization: each file goes as an init request and its parts, a few files
// at a time, the rest queued in order. A failed upload is kept under its file id until it is
// retried or cancelled; a complete one leaves the manager. Callbacks run on the GUI thread.
class UploadsManager : public rpc::RpcSenderInContext
{
public:
    static constexpr int MaxRunning = 3;
    static constexpr int MaxPartsInFlight = 4;
    static constexpr qint32 RequestTimeoutMs = 30000;

    explicit UploadsManager(IOrganizationContext* context);
    ~UploadsManager() override;

    IOrganizationContext* context() const override { return m_context; }

    // Progress runs each time a part is sent and once more when every part has been saved;
    // failed runs when the init or a part request fails. A file that is uploading already is
    // left to its running upload.
    void upload(const QSharedPointer<FileReader>& file, Upload::Callback progress, Upload::Callback failed);
    // An upload runs or waits for the id.
    bool hasUpload(qint64 id) const;
    // A failed upload of the id is kept for a retry.
    bool hasFailedUpload(qint64 id) const;
    void retryUpload(qint64 id);
    void cancelUpload(qint64 id);
    // Drops every upload without calling back.
    void cancelUploads();

private:
    using UploadPtr = QSharedPointer<Upload>;

    void startNext();
    void start(const UploadPtr& upload);
    void sendParts(const UploadPtr& upload);
    void onPartSaved(const UploadPtr& upload, qint32 length);
    // A failure of the file itself comes with Error::Unknown.
    void onFailed(const UploadPtr& upload, const char* request, const QString& reason, const Error& error);
    bool isCurrent(const UploadPtr& upload) const { return m_uploads.value(upload->fileId()) == upload; }
    bool isRunning(const UploadPtr& upload) const { return m_running.contains(upload); }

    IOrganizationContext* m_context;
    QHash<qint64, UploadPtr> m_uploads;
    QList<UploadPtr> m_queue;
    QList<UploadPtr> m_running;
};

} // namespace cvd::net
