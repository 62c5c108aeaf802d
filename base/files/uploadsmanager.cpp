/*
 * Runs uploads one at a time. An accepted upload gets its files made, then starts or waits in the
 * queue; its current file is announced first, and the answer opens a window of parts that
 * confirmations keep filled until the next file's turn. An upload moves between the queue, the
 * active map and the failed map, and replies find it again by id in the active map. Failing or
 * removing an upload ends by starting the next queued one. Since a send can report its failure
 * before it returns, state is stored before sending and checked again afterwards.
 */
#include "base/files/uploadsmanager.h"

#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "core/applog.h"
#include "core/errorregistry.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

#include <algorithm>
#include <utility>

namespace cvd::net {

namespace {

template <typename... Parts> void logError(const Parts&... parts)
{
    log(logcat::Uploads, LogLevel::Error, 0, parts...);
}

} // namespace

UploadsManager::UploadsManager(IOrganizationContext* context)
    : m_context(context)
{}

UploadsManager::~UploadsManager()
{
    // Reply callbacks hold a bare this, so everything is dropped while the members still exist.
    clear();
}

void UploadsManager::upload(const QSharedPointer<FileReader>& reader, Upload::Callback progress,
                            Upload::Callback failed)
{
    auto upload = UploadPtr::create(reader, std::move(progress), std::move(failed));
    // The id comes from the reader, so the Upload is built before it can be refused; a refused one
    // is never stored and its callback runs before this method returns.
    if (isUploading(upload->id())) {
        // The running upload goes on; the caller of this one must not wait for it.
        logError("startUpload() upload already started");
        if (upload->m_failed) {
            upload->m_failed(upload.get());
        }
        return;
    }
    // A new upload of a failed id takes its place.
    m_failedUploads.remove(upload->id());
    process(upload);
}

bool UploadsManager::isUploading(quint64 uploadId) const
{
    if (m_activeUploads.contains(uploadId)) {
        return true;
    }
    return std::any_of(m_queue.cbegin(), m_queue.cend(),
                       [uploadId](const UploadPtr& upload) { return quint64(upload->id()) == uploadId; });
}

bool UploadsManager::hasFailedUpload(quint64 uploadId) const
{
    return m_failedUploads.contains(uploadId);
}

void UploadsManager::process(const UploadPtr& upload)
{
    // A retried upload still has its files, with their progress and digests, so init runs only
    // while there are none. Doing it before queuing reports an unusable reader at once, not when
    // its turn comes.
    if (upload->m_files.isEmpty() && !upload->init()) {
        logError("process() init failed");
        failUpload(upload);
        return;
    }
    if (!m_activeUploads.isEmpty()) {
        m_queue.append(upload);
        return;
    }
    startUpload(upload);
}

void UploadsManager::startUpload(const UploadPtr& upload)
{
    const quint64 id = upload->id();
    if (m_activeUploads.contains(id)) {
        logError("startUpload() upload already started");
        if (upload->m_failed) {
            upload->m_failed(upload.get());
        }
        return;
    }
    // Entered before anything is sent, because replies look the upload up here and a refused send
    // may fail it at once.
    m_activeUploads.insert(id, upload);
    const QSharedPointer<Upload::File> file = upload->m_files.at(upload->m_currentFile);
    if (!upload->m_pending.isEmpty()) {
        const QList<PartPtr> pending = std::exchange(upload->m_pending, {});
        for (const PartPtr& part : pending) {
            sendPart(upload, part);
            // The send may have failed the upload and freed the slot. Comparing pointers also
            // notices another upload under the same id.
            if (m_activeUploads.value(id) != upload) {
                return;
            }
        }
        // The upload failed while the next file's init was out: nothing else would send it.
        if (!file->initialized) {
            sendInitUpload(upload);
        }
        return;
    }
    if (file->initialized) {
        // Nothing is left to send again.
        failUpload(upload);
        return;
    }
    sendInitUpload(upload);
}

void UploadsManager::startNextQueued()
{
    if (!m_activeUploads.isEmpty() || m_queue.isEmpty()) {
        return;
    }
    // Taken off the queue before it starts: if the start fails at once, failUpload comes back here
    // and goes on with the one behind it.
    startUpload(m_queue.takeFirst());
}

void UploadsManager::sendInitUpload(const UploadPtr& upload)
{
    // The callbacks carry the id, not the upload, so an answer for an upload that is no longer
    // active is only logged.
    const quint64 id = upload->id();
    const QSharedPointer<Upload::File> file = upload->m_files.at(upload->m_currentFile);
    send(tl::Ptr<tl::storage::TLPInitUpload>::create(
             file->id, file->size, tl::Ptr<tl::storage::TL_uploadTypeDocument>::create(), file->partSize),
         rpc::RpcCallbackEx<tl::CVLVoid>::create(
             [this, id](const tl::CVLVoid&) { handleInitUpload(id); },
             [this, id](const Error& error) { onInitUploadError(error, id); }),
         {RequestTimeoutMs, RequestSendings}, 0);
}

void UploadsManager::handleInitUpload(quint64 uploadId)
{
    const UploadPtr upload = m_activeUploads.value(uploadId);
    if (!upload) {
        logError("handleInitUpload()", "upload not found");
        return;
    }
    const QSharedPointer<Upload::File> file = upload->m_files.at(upload->m_currentFile);
    file->initialized = true;
    // A file of 2 parts sends both, one of 10 sends 4; from then on each confirmation takes one
    // more.
    const int window = qMin(file->partsCount, MaxPartsInFlight);
    for (int i = 0; i < window && m_activeUploads.value(uploadId) == upload; ++i) {
        uploadNextPart(upload);
    }
}

void UploadsManager::onInitUploadError(const Error& error, quint64 uploadId)
{
    logError("TLPInitUpload", error.toString());
    // The server knows the file already, so its parts can follow as after a successful
    // announcement.
    if (error.code() == errorCodeForTypeId(tl::TL_errorBadRequestUploadAlreadyInitialized::TypeId)) {
        handleInitUpload(uploadId);
        return;
    }
    if (const UploadPtr upload = m_activeUploads.value(uploadId)) {
        failUpload(upload, error);
        return;
    }
    logError("onInitUploadError()", "upload not found");
}

void UploadsManager::uploadNextPart(const UploadPtr& upload)
{
    const QSharedPointer<Upload::File> file = upload->m_files.at(upload->m_currentFile);
    if (file->nextPart == file->partsCount) {
        if (upload->m_currentFile + 1 < upload->m_files.size()) {
            // Parts of the previous file may still be in flight; they keep their own file pointer,
            // so a resend still goes to the right file.
            ++upload->m_currentFile;
            sendInitUpload(upload);
            return;
        }
        logError("uploadNextPart()", "failed to start next file");
        failUpload(upload);
        return;
    }
    // Confirmations of the previous file's last parts end up here while the next file is being
    // announced; handleInitUpload will open its window.
    if (!file->initialized) {
        return;
    }
    QByteArray bytes;
    if (file->fromDisk()) {
        if (file->file.isReadable()) {
            // The read position of the file is the only offset kept, so parts must be taken
            // strictly in order.
            bytes = file->file.read(file->partSize);
        }
    } else {
        bytes = file->parts.at(file->nextPart);
    }
    file->nextPart = qMin(file->nextPart + 1, file->partsCount);
    if (bytes.isEmpty()) {
        logError("uploadNextPart()", "no more data");
        failUpload(upload);
        return;
    }
    // Fed once, when the part is first taken. Resends go through sendPart only, so the digest
    // covers no bytes twice.
    file->md5.addData(bytes);
    auto part = PartPtr::create();
    part->uploadId = upload->id();
    part->file = file;
    // nextPart has moved on already: for the first part it is 1, which gives index 0.
    part->index = file->nextPart - 1;
    part->size = qint32(bytes.size());
    part->data = bytes;
    sendPart(upload, part);
}

void UploadsManager::sendPart(const UploadPtr& upload, const PartPtr& part)
{
    // Round robin over the sessions: counts 0 to 4 give 10, 11, 12, 13 and 10 again. The count
    // runs on across uploads and includes resends.
    const qint32 session = FirstUploadSession + m_partsSent % UploadSessions;
    ++m_partsSent;
    const quint8 sendings = ++part->sendings;
    // In the list before the send, since onPartError expects to find it there even when the
    // request is refused at once.
    upload->m_inFlight.append(part);
    const QWeakPointer<Upload::PartRequest> weak = part;
    AsyncOp request = send(tl::Ptr<tl::storage::TLPSaveFilePart>::create(
                               part->file->id, part->index, tl::core::TLstring::fromBytes(part->data)),
                           rpc::RpcCallbackEx<tl::CVLVoid>::create(
                               [this, weak](const tl::CVLVoid&) {
                                   if (const PartPtr part = weak.toStrongRef()) {
                                       onPartFinished(part);
                                   }
                               },
                               [this, weak](const Error& error) {
                                   if (const PartPtr part = weak.toStrongRef()) {
                                       onPartError(error, part);
                                   }
                               }),
                           {RequestTimeoutMs, RequestSendings}, session);
    // A refused request was handled before send returned.
    if (part->sendings != sendings || !upload->m_inFlight.contains(part)) {
        // With a first send refused, onPartError has sent the part again and sendings is 2, not 1;
        // going on would overwrite the newer request with the refused one.
        return;
    }
    part->request = request;
    if (upload->m_progress) {
        upload->m_progress(upload.get());
    }
}

void UploadsManager::onPartFinished(const PartPtr& part)
{
    const UploadPtr upload = m_activeUploads.value(part->uploadId);
    if (!upload) {
        logError("onPartFinished()", "upload not found");
        return;
    }
    if (!upload->m_inFlight.removeOne(part)) {
        logError("onPartFinished()", "part not found");
        failUpload(upload);
        return;
    }
    // Counted on confirmation only, so a resent part adds its size once.
    upload->m_uploadedBytes += part->size;
    if (upload->finished()) {
        if (upload->m_progress) {
            upload->m_progress(upload.get());
        }
        removeUpload(part->uploadId);
        return;
    }
    // All files are checked, not just the current one: with the current one used up,
    // uploadNextPart has to step to the next. With nothing left to take it must not be called, as
    // it would fail an upload that only waits for its last confirmations.
    const bool moreToTake = std::any_of(
        upload->m_files.cbegin(), upload->m_files.cend(),
        [](const QSharedPointer<Upload::File>& file) { return file->nextPart != file->partsCount; });
    if (moreToTake) {
        uploadNextPart(upload);
    }
}

void UploadsManager::onPartError(const Error& error, const PartPtr& part)
{
    logError("TLPSaveFilePart", error.toString());
    const UploadPtr upload = m_activeUploads.value(part->uploadId);
    if (!upload) {
        logError("TLPSaveFilePart", "upload not found");
        return;
    }
    if (!upload->m_inFlight.removeOne(part)) {
        logError("TLPSaveFilePart", "part not found");
        failUpload(upload, error);
        return;
    }
    // sendPart has counted this sending already: 1 means one more try, 2 means the upload fails.
    if (part->sendings < 2) {
        sendPart(upload, part);
        return;
    }
    logError("onPartError()", error.toString());
    // Put back so that failUpload keeps it with the others for a retry; otherwise the file would
    // miss this part.
    upload->m_inFlight.append(part);
    failUpload(upload, error);
}

void UploadsManager::failUpload(const UploadPtr& upload, const Error& error)
{
    for (const PartPtr& part : std::as_const(upload->m_inFlight)) {
        part->request.cancel();
        // A retry gives the part its two sendings again.
        part->sendings = 0;
        upload->m_pending.append(part);
    }
    upload->m_inFlight.clear();
    upload->m_error = error;
    const quint64 id = upload->id();
    // An upload that failed in process was never active, and an entry of another upload must stay.
    if (m_activeUploads.value(id) == upload) {
        m_activeUploads.remove(id);
    }
    // Stored before the callback, so the callback can already call retryUpload. The slot is free
    // by then, and a retry started there makes startNextQueued do nothing.
    m_failedUploads.insert(id, upload);
    if (upload->m_failed) {
        upload->m_failed(upload.get());
    }
    // The queue goes on without the failed upload.
    startNextQueued();
}

void UploadsManager::removeUpload(quint64 uploadId)
{
    m_failedUploads.remove(uploadId);
    if (const UploadPtr upload = m_activeUploads.take(uploadId)) {
        for (const PartPtr& part : std::as_const(upload->m_inFlight)) {
            part->request.cancel();
        }
        upload->m_inFlight.clear();
    } else {
        const auto queued = std::find_if(m_queue.begin(), m_queue.end(), [uploadId](const UploadPtr& upload) {
            return quint64(upload->id()) == uploadId;
        });
        if (queued != m_queue.end()) {
            m_queue.erase(queued);
        }
    }
    startNextQueued();
}

void UploadsManager::retryUpload(quint64 uploadId)
{
    // Taken out first, because process may fail the upload again and put it back. It may also
    // queue it behind the active one.
    const UploadPtr upload = m_failedUploads.take(uploadId);
    if (!upload) {
        logError("retryUpload()", "upload not found");
        return;
    }
    process(upload);
}

void UploadsManager::clear()
{
    // Dropping the uploads first leaves a late reply nothing to find, and no queued upload is
    // started.
    m_activeUploads.clear();
    m_queue.clear();
    m_failedUploads.clear();
    cancelAll();
    m_partsSent = 0;
}

} // namespace cvd::net
