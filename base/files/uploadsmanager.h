#pragma once

#include "base/files/upload.h"
#include "rpc/rpcsenderincontext.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>

namespace cvd {
class Error;
}

namespace cvd::net {

class FileReader;

// The uploads of one organization, one at a time, the others queued in order: each file of an
// upload is announced, then sent in parts, a few in flight over the upload sessions. A part that
// fails is sent once more; a second failure fails the upload, which keeps its unconfirmed parts
// for a retry. Callbacks run on the GUI thread.
class UploadsManager : public rpc::RpcSenderInContext
{
public:
    static constexpr int MaxPartsInFlight = 4;
    static constexpr qint32 FirstUploadSession = 10;
    static constexpr qint32 UploadSessions = 4;
    static constexpr qint32 RequestTimeoutMs = 5000;
    static constexpr qint32 RequestSendings = 3;

    explicit UploadsManager(IOrganizationContext* context);
    ~UploadsManager() override;

    IOrganizationContext* context() const override { return m_context; }

    // Progress runs after each part sent and once more when the upload is complete; failed runs
    // when it fails. A reader whose id is queued or uploading already is refused through failed.
    void upload(const QSharedPointer<FileReader>& reader, Upload::Callback progress, Upload::Callback failed);
    // Queued or active; a failed upload does not count.
    bool isUploading(quint64 uploadId) const;
    bool hasFailedUpload(quint64 uploadId) const;
    // Starts a failed upload again with the parts it had not had confirmed.
    void retryUpload(quint64 uploadId);
    // Forgets the upload wherever it is, then starts the next queued one.
    void removeUpload(quint64 uploadId);
    // Forgets every upload without calling back.
    void clear();

private:
    using UploadPtr = QSharedPointer<Upload>;
    using PartPtr = QSharedPointer<Upload::PartRequest>;

    void process(const UploadPtr& upload);
    void startUpload(const UploadPtr& upload);
    void startNextQueued();
    void sendInitUpload(const UploadPtr& upload);
    void handleInitUpload(quint64 uploadId);
    void onInitUploadError(const Error& error, quint64 uploadId);
    void uploadNextPart(const UploadPtr& upload);
    void sendPart(const UploadPtr& upload, const PartPtr& part);
    void onPartFinished(const PartPtr& part);
    void onPartError(const Error& error, const PartPtr& part);
    void failUpload(const UploadPtr& upload, const Error& error = Error());

    IOrganizationContext* m_context;
    qint32 m_partsSent = 0;
    QMap<quint64, UploadPtr> m_activeUploads;
    QMap<quint64, UploadPtr> m_failedUploads;
    QList<UploadPtr> m_queue;
};

} // namespace cvd::net
