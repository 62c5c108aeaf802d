/*
 * Uploads files for chat messages, and photos and call snapshots for other API calls. A chat file
 * passes through startUpload(), which creates the local message before the uploads manager gets
 * the file; onUploadProgress() later finds that message through the upload's id and sends it once
 * the upload is complete. Queued files go one at a time: m_uploadQueueFile holds the id of the
 * running one, and its completion or cancellation starts the next. Profile, conversation and
 * gallery photos share uploadPhoto() and reach the API from their own progress callbacks.
 */
#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/api/callsnapshot.h"
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/context/uploadlimits.h"
#include "base/context/uploadmedia.h"
#include "base/files/datacache.h"
#include "base/files/filereader.h"
#include "base/files/uploadsmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/logcategories.h"
#include "base/objects/cvmediadata.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuseraction.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

void showInfo(const QString& text)
{
    if (ApiUi* ui = ApiUi::instance()) {
        ui->showMessage(text, QString());
    }
}

// The text must carry a numbered marker for arg() to fill. The limit is read from the server
// configuration on each call, so the message shows the current one.
QString withLimit(const QString& text)
{
    return text.arg(formatFileSize(config::serverConfig().fileSizeLimit));
}

int uploadAction(qint32 kind)
{
    switch (kind) {
    case net::FileReader::Photo:
        return CVUserAction::UploadPhoto;
    case net::FileReader::Audio:
        return CVUserAction::UploadAudio;
    default:
        return CVUserAction::UploadDocument;
    }
}

// The photo a completed upload sets, when the upload is a photo.
tl::Ptr<tl::TLInputPhoto> uploadedPhoto(const net::Upload& upload)
{
    const tl::Ptr<tl::TLInputMedia> media = upload.inputMedia();
    const auto* photo = media ? media->asInputMediaUploadedPhotoExt() : nullptr;
    if (photo == nullptr) {
        return {};
    }
    return tl::Ptr<tl::TL_inputPhotoUploaded>::create(photo->file, QString(), photo->geoPoint);
}

} // namespace

// Made on first use. cancelUpload() tests the member directly instead, so cancelling doesn't
// create a manager.
net::UploadsManager* Context::uploadsManager()
{
    if (!m_uploadsManager) {
        m_uploadsManager = std::make_unique<net::UploadsManager>(this);
    }
    return m_uploadsManager.get();
}

// Replaces the waiting files and their peer. An upload that is already running goes on, but with
// its id cleared here it no longer advances the queue.
void Context::sendUploads(const PeerId& peer, const QList<QSharedPointer<net::FileReader>>& files)
{
    m_uploadQueuePeer = peer;
    m_uploadQueue = files;
    m_uploadQueueFile = 0;
    continueUploadQueue();
}

void Context::continueUploadQueue()
{
    if (m_uploadQueue.isEmpty()) {
        return;
    }
    const QSharedPointer<net::FileReader> file = m_uploadQueue.takeFirst();
    if (startUpload(m_uploadQueuePeer, file)) {
        // The local id has to match Upload::id(), which onUploadProgress() compares with this
        // value to see that the queue may move on.
        m_uploadQueueFile = file->localId();
    }
}

void Context::sendUpload(const PeerId& peer, const QSharedPointer<net::FileReader>& file)
{
    startUpload(peer, file);
}

// Returns true once the file is handed to the uploads manager. The size and the peer are checked
// before the local message is created, so a refused file leaves no message in the chat.
bool Context::startUpload(const PeerId& peerId, const QSharedPointer<net::FileReader>& file)
{
    if (!fitsUploadLimit(file->size())) {
        showInfo(
            withLimit(QStringLiteral("Couldn't upload a file, because it is too large (max size = %0)")));
        return false;
    }
    CVPeerData* peer = model()->peer(peerId);
    if (peer == nullptr || peer->isReadOnly()) {
        showInfo(tr("Couldn't upload a file to this chat"));
        return false;
    }
    // Has to come before the upload starts: the progress and failure handlers reach the message
    // through its media.
    HistoryMessage* message = controller()->createLocalMessage(peer, file->caption(), file->messageMedia());
    if (message == nullptr) {
        return false;
    }
    // The sender opens and plays its own file at once.
    if (file->kind() == net::FileReader::Audio) {
        dataCache()->putAudio(file->localId(), file->bytes());
    } else if (file->kind() == net::FileReader::Document) {
        dataCache()->setDocumentPath(file->localId(), file->path());
    }
    uploadsManager()->upload(
        file, [this](net::Upload* upload) { onUploadProgress(upload); },
        [this](net::Upload* upload) { onUploadFailed(upload); });
    return true;
}

// Called for each step of an upload and for its completion, when the "uploading" action is
// replaced by Cancel. The queue moves on even if the media is no longer found.
void Context::onUploadProgress(net::Upload* upload)
{
    const qint32 kind = upload->file()->kind();
    const bool complete = upload->finished();
    const int action = complete ? CVUserAction::Cancel : uploadAction(kind);
    if (CVMediaData* media = findUploadMedia(model(), kind, upload->id())) {
        media->setUploadProgress(qint32(upload->uploadedBytes()));
        model()->forEachMessageOfMedia(media, [&](HistoryMessage* message) {
            // Until the upload is complete, the first test keeps sendMediaMessage() from being
            // called. On completion each message that shows the media is sent, and one that can't
            // be sent is marked failed.
            if (complete && !controller()->sendMediaMessage(message, upload->inputMedia())) {
                log(logcat::Context, LogLevel::Error, 0, "onUploadProgress() sendMessage failed");
                message->setFailed(true);
            }
            reportOwnAction(message, action);
            message->requestUpdate(false);
        });
    }
    // Comes after the sending above, so queued files are sent in their order. The id is cleared
    // first because continueUploadQueue() may set it to that of the next file.
    if (complete && upload->id() == m_uploadQueueFile) {
        m_uploadQueueFile = 0;
        continueUploadQueue();
    }
}

// Also serves the photo and snapshot uploads, which may have no media in a chat; the error is
// shown in either case.
void Context::onUploadFailed(net::Upload* upload)
{
    if (CVMediaData* media = findUploadMedia(model(), upload->file()->kind(), upload->id())) {
        media->setFailed(true);
        model()->forEachMessageOfMedia(media, [this](HistoryMessage* message) {
            reportOwnAction(message, CVUserAction::Cancel);
            message->requestUpdate(false);
        });
    }
    if (ApiUi* ui = ApiUi::instance()) {
        ui->showErrorMessage(tr("Upload failed"), QString());
    }
}

void Context::cancelUpload(qint64 fileId)
{
    if (m_uploadsManager) {
        m_uploadsManager->removeUpload(quint64(fileId));
    }
    // Cancelling the running queue file lets the next one start; cancelling another upload leaves
    // the queue alone.
    if (fileId == m_uploadQueueFile) {
        m_uploadQueueFile = 0;
        continueUploadQueue();
    }
    dropGalleryOf(fileId);
}

// Sets the own user's action in the message's history, stamped with server time rather than the
// local clock.
void Context::reportOwnAction(HistoryMessage* message, int type)
{
    if (History* history = message->history()) {
        history->setUserAction(model()->selfUser(), CVUserAction(type, Clock::instance().serverNow()));
    }
}

void Context::uploadPeerPhoto(const PeerId& peer, const QSharedPointer<net::FileReader>& file)
{
    // The peer's id is captured, not its object; onPeerPhotoUploaded() looks the peer up again
    // when the upload is complete and does nothing if it is gone.
    uploadPhoto(file, tr("Couldn't send a file, because it is too large (max size = %0)"),
                [this, peer](net::Upload* upload) { onPeerPhotoUploaded(upload, peer); });
}

// A file that is too large is reported to the user, while one that isn't a photo is dropped
// silently. The progress callback also runs for unfinished steps, so it has to test finished()
// before it uses the result.
void Context::uploadPhoto(const QSharedPointer<net::FileReader>& file, const QString& tooLarge,
                          std::function<void(net::Upload*)> progress)
{
    if (!fitsUploadLimit(file->size())) {
        showInfo(withLimit(tooLarge));
        return;
    }
    if (file->kind() != net::FileReader::Photo) {
        return;
    }
    uploadsManager()->upload(file, std::move(progress),
                             [this](net::Upload* upload) { onUploadFailed(upload); });
}

void Context::uploadBusinessProfilePhoto(const QSharedPointer<net::FileReader>& file)
{
    uploadPhoto(file, QStringLiteral("Couldn't send a file, because it is too large (max size = %0)"),
                [this](net::Upload* upload) { onBusinessProfilePhotoUploaded(upload); });
}

void Context::uploadBusinessGalleryPhoto(const QSharedPointer<net::FileReader>& file)
{
    uploadPhoto(file, QStringLiteral("Couldn't send a file, because it is too large (max size = %0)"),
                [this](net::Upload* upload) { onBusinessGalleryPhotoUploaded(upload); });
}

void Context::uploadCallSnapshot(const CallSnapshot& snapshot, const QSharedPointer<net::FileReader>& file)
{
    if (!fitsUploadLimit(file->size())) {
        showInfo(
            withLimit(QStringLiteral("Couldn't upload a file, because it is too large (max size = %0)")));
        return;
    }
    // The snapshot data is captured by value because the upload outlasts this call.
    uploadsManager()->upload(
        file, [this, snapshot](net::Upload* upload) { onCallSnapshotUploaded(upload, snapshot); },
        [this](net::Upload* upload) { onUploadFailed(upload); });
}

void Context::onPeerPhotoUploaded(net::Upload* upload, const PeerId& peerId)
{
    if (!upload->finished()) {
        return;
    }
    const tl::Ptr<tl::TLInputPhoto> photo = uploadedPhoto(*upload);
    // An upload without a photo gives a null peer as well, so the one check below covers both
    // cases.
    CVPeerData* peer = photo ? model()->peer(peerId) : nullptr;
    if (peer == nullptr) {
        return;
    }
    // The own user's photo goes to the profile and a conversation's to that conversation. Another
    // user's peer that is not a conversation gets no request.
    if (const CVUser* user = peer->asUser(); user != nullptr && user->isSelf()) {
        apiWrapper()->editProfilePhoto(photo);
    } else if (peer->isConversation()) {
        apiWrapper()->editConversationPhoto(peer, photo);
    }
}

void Context::onBusinessProfilePhotoUploaded(net::Upload* upload)
{
    if (!upload->finished()) {
        return;
    }
    if (const tl::Ptr<tl::TLInputPhoto> photo = uploadedPhoto(*upload)) {
        apiWrapper()->editBusinessProfilePhoto(photo);
    }
}

void Context::onBusinessGalleryPhotoUploaded(net::Upload* upload)
{
    if (!upload->finished()) {
        return;
    }
    if (const tl::Ptr<tl::TLInputPhoto> photo = uploadedPhoto(*upload)) {
        apiWrapper()->addBusinessProfileGalleryPhoto(photo);
    }
}

void Context::onCallSnapshotUploaded(net::Upload* upload, const CallSnapshot& snapshot)
{
    if (!upload->finished()) {
        return;
    }
    // Passes the uploaded file itself, not a photo made from it as the other handlers do. The
    // answer comes later, when another context may be active, so each callback checks that before
    // it shows its message.
    apiWrapper()->saveCallSnapshot(
        upload->inputFile(), snapshot,
        [this] {
            if (isActiveContext(this)) {
                showInfo(tr("Snapshot saved."));
            }
        },
        [this] {
            if (isActiveContext(this)) {
                showInfo(tr("Unable to save snapshot."));
            }
        });
}

} // namespace cvd::base
