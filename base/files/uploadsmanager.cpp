#include "base/files/uploadsmanager.h"

#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "core/applog.h"
#include "core/error.h"
#include "rpc/rpccallbackex.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

#include <limits>

namespace cvd::net {

UploadsManager::UploadsManager(IOrganizationContext* context)
    : m_context(context)
{}

UploadsManager::~UploadsManager()
{
    cancelUploads();
}

void UploadsManager::upload(const QSharedPointer<FileReader>& file, Upload::Callback progress,
                            Upload::Callback failed)
{
    const qint64 id = file->fileId();
    const UploadPtr existing = m_uploads.value(id);
    if (existing && !existing->isFailed()) {
        return;
    }
    if (existing) {
        existing->reset();
    }
    auto upload = UploadPtr::create(file, std::move(progress), std::move(failed));
    m_uploads.insert(id, upload);
    m_queue.append(upload);
    startNext();
}

bool UploadsManager::hasUpload(qint64 id) const
{
    const UploadPtr upload = m_uploads.value(id);
    return upload && !upload->isFailed();
}

bool UploadsManager::hasFailedUpload(qint64 id) const
{
    const UploadPtr upload = m_uploads.value(id);
    return upload && upload->isFailed();
}

void UploadsManager::retryUpload(qint64 id)
{
    const UploadPtr upload = m_uploads.value(id);
    if (!upload) {
        AppLog::instance()->write(logcat::Uploads, 3, true, 0, "upload not found");
        return;
    }
    if (!upload->isFailed()) {
        return;
    }
    upload->reset();
    m_queue.append(upload);
    startNext();
}

void UploadsManager::cancelUpload(qint64 id)
{
    const UploadPtr upload = m_uploads.take(id);
    if (!upload) {
        return;
    }
    upload->reset();
    m_queue.removeOne(upload);
    if (m_running.removeOne(upload)) {
        startNext();
    }
}

void UploadsManager::cancelUploads()
{
    for (const UploadPtr& upload : std::as_const(m_uploads)) {
        upload->reset();
    }
    m_uploads.clear();
    m_queue.clear();
    m_running.clear();
}

void UploadsManager::startNext()
{
    while (m_running.size() < MaxRunning && !m_queue.isEmpty()) {
        const UploadPtr upload = m_queue.takeFirst();
        m_running.append(upload);
        start(upload);
    }
}

void UploadsManager::start(const UploadPtr& upload)
{
    upload->m_started = true;
    if (upload->m_size > std::numeric_limits<qint32>::max()) {
        onFailed(upload, "TLPInitUpload", QStringLiteral("file too large"), Error());
        return;
    }
    const QWeakPointer<Upload> weak = upload;
    upload->m_requests.append(
        send(QSharedPointer<tl::storage::TLPInitUpload>::create(
                 upload->fileId(), qint32(upload->m_size),
                 QSharedPointer<tl::storage::TL_uploadTypeDocument>::create(), Upload::PartSize),
             rpc::RpcCallbackEx<tl::CVLVoid>::create(
                 [this, weak](const tl::CVLVoid&) {
                     if (const UploadPtr upload = weak.toStrongRef(); upload && isRunning(upload)) {
                         sendParts(upload);
                     }
                 },
                 [this, weak](const Error& error) {
                     if (const UploadPtr upload = weak.toStrongRef(); upload && isRunning(upload)) {
                         onFailed(upload, "TLPInitUpload", error.toString(), error);
                     }
                 }),
             {RequestTimeoutMs, 3}, 0));
}

void UploadsManager::sendParts(const UploadPtr& upload)
{
    const QWeakPointer<Upload> weak = upload;
    while (upload->m_nextPart < upload->m_partCount &&
           upload->m_nextPart - upload->m_savedParts < MaxPartsInFlight) {
        const qint32 part = upload->m_nextPart;
        const qint32 length = upload->partLength(part);
        const QByteArray bytes = upload->m_file->read(qint64(part) * Upload::PartSize, length);
        if (bytes.size() != length) {
            onFailed(upload, "TLPSaveFilePart", QStringLiteral("read failed"), Error());
            return;
        }
        ++upload->m_nextPart;
        upload->m_requests.removeIf([](const AsyncOp& request) { return request.isFinished(); });
        // Parts are read in order, so the checksum grows with them.
        upload->m_md5.addData(bytes);
        if (upload->m_nextPart == upload->m_partCount) {
            upload->m_checksum = upload->m_md5.result().toHex();
        }
        upload->m_requests.append(
            send(QSharedPointer<tl::storage::TLPSaveFilePart>::create(upload->fileId(), part,
                                                                      tl::core::TLstring::fromBytes(bytes)),
                 rpc::RpcCallbackEx<tl::CVLVoid>::create(
                     [this, weak, length](const tl::CVLVoid&) {
                         if (const UploadPtr upload = weak.toStrongRef(); upload && isRunning(upload)) {
                             onPartSaved(upload, length);
                         }
                     },
                     [this, weak](const Error& error) {
                         if (const UploadPtr upload = weak.toStrongRef(); upload && isRunning(upload)) {
                             onFailed(upload, "TLPSaveFilePart", error.toString(), error);
                         }
                     }),
                 {RequestTimeoutMs, 3}, 0));
        if (upload->m_onProgress) {
            upload->m_onProgress(upload.get());
        }
        // The callback may have cancelled it.
        if (!isRunning(upload)) {
            return;
        }
    }
}

void UploadsManager::onPartSaved(const UploadPtr& upload, qint32 length)
{
    ++upload->m_savedParts;
    upload->m_savedBytes += length;
    if (!upload->isComplete()) {
        sendParts(upload);
        return;
    }
    // A complete upload leaves the manager before its owner hears of it.
    m_running.removeOne(upload);
    if (isCurrent(upload)) {
        m_uploads.remove(upload->fileId());
    }
    upload->m_requests.clear();
    if (upload->m_onProgress) {
        upload->m_onProgress(upload.get());
    }
    startNext();
}

void UploadsManager::onFailed(const UploadPtr& upload, const char* request, const QString& reason,
                              const Error& error)
{
    AppLog::instance()->write(logcat::Uploads, 3, true, 0, request, reason);
    upload->reset();
    upload->m_failed = true;
    upload->m_error = error;
    m_running.removeOne(upload);
    if (upload->m_onFailed) {
        upload->m_onFailed(upload.get());
    }
    startNext();
}

} // namespace cvd::net
