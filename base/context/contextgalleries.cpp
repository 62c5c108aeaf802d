#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/context/galleryupload.h"
#include "base/context/uploadlimits.h"
#include "base/context/uploadmedia.h"
#include "base/files/filereader.h"
#include "base/files/uploadsmanager.h"
#include "base/history/historymessage.h"
#include "base/manager/logcategories.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuseraction.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "tl/generated/tl.h"

namespace cvd::base {

void Context::sendPhotoGalleries(const PeerId& peerId, const QList<QSharedPointer<net::FileReader>>& files)
{
    CVPeerData* peer = model()->peer(peerId);
    if (peer == nullptr || peer->isReadOnly()) {
        return;
    }
    // A gallery that uploads already goes on as it is; the new ones wait for it.
    const bool idle = m_galleryUploads.isEmpty();
    const qsizetype count = files.size();
    const qsizetype perGallery = qMax(1, config::serverConfig().maxImageGallerySize);
    QSharedPointer<GalleryUpload> current;
    for (qsizetype i = 0; i < count; ++i) {
        const QSharedPointer<net::FileReader>& file = files[i];
        if (file->kind() != net::FileReader::Photo) {
            continue;
        }
        if (!fitsUploadLimit(file->size())) {
            if (ApiUi* ui = ApiUi::instance()) {
                ui->showMessage(
                    QStringLiteral("Couldn't upload \"%0\" image, because it is too large (max size = %1)")
                        .arg(file->fileName(), formatFileSize(config::serverConfig().fileSizeLimit)),
                    QString());
            }
            break;
        }
        // A photo after files of other kinds opens a gallery of its own.
        if (i % perGallery == 0 || !current) {
            auto gallery = QSharedPointer<GalleryUpload>::create();
            for (qsizetype j = i; j < i + qMin(count - i, perGallery); ++j) {
                if (const tl::Ptr<tl::TLPhoto> photo = files[j]->photo()) {
                    gallery->photos.append(photo);
                }
            }
            auto media = tl::Ptr<tl::TL_messageMediaPhotoGallery>::create();
            media->photos = gallery->photos;
            HistoryMessage* message = controller()->createLocalMessage(peer, files.first()->caption(), media);
            if (message == nullptr) {
                if (ApiUi* ui = ApiUi::instance()) {
                    ui->showMessage(tr("Couldn't upload images to this chat"), QString());
                }
                break;
            }
            for (const tl::Ptr<tl::TLPhoto>& photo : std::as_const(gallery->photos)) {
                attachUploadPhoto(model(), message, photo);
            }
            gallery->key = message->id();
            m_galleryUploads.insert(gallery->key, gallery);
            current = gallery;
        }
        m_galleryUploadKeys.insert(file->localId(), current->key);
        current->pendingFiles.append(file);
    }
    if (idle && !m_galleryUploads.isEmpty()) {
        startGalleryUpload(m_galleryUploads.first());
    }
}

void Context::startGalleryUpload(const QSharedPointer<GalleryUpload>& gallery)
{
    const QList<QSharedPointer<net::FileReader>> files = gallery->pendingFiles;
    for (const QSharedPointer<net::FileReader>& file : files) {
        uploadsManager()->upload(
            file, [this](net::Upload* upload) { onPhotoGalleryUploadProgress(upload); },
            [this](net::Upload* upload) { onPhotoGalleryUploadFailed(upload); });
    }
}

void Context::onPhotoGalleryUploadProgress(net::Upload* upload)
{
    const qint32 key = m_galleryUploadKeys.value(upload->id(), 0);
    const QSharedPointer<GalleryUpload> gallery = key != 0 ? m_galleryUploads.value(key) : nullptr;
    CVPhotoMedia* media = gallery ? model()->photo(upload->id()) : nullptr;
    if (media == nullptr) {
        return;
    }
    media->setUploadProgress(qint32(upload->uploadedBytes()));
    const bool complete = upload->finished();
    if (complete) {
        m_galleryUploadKeys.remove(upload->id());
        gallery->uploadedFiles.append(upload->inputFile());
        gallery->pendingFiles.removeOne(upload->file());
    }
    const bool finished = complete && gallery->pendingFiles.isEmpty();
    const int action = complete ? CVUserAction::Cancel : CVUserAction::UploadPhoto;
    model()->forEachMessageOfMedia(media, [&](HistoryMessage* message) {
        if (finished) {
            auto files = tl::Ptr<tl::TL_inputMediaUploadedPhotoGallery>::create(gallery->uploadedFiles);
            if (!controller()->sendMediaMessage(message, files)) {
                log(logcat::Context, LogLevel::Error, 0, "onUploadProgress() sendMessage failed");
                message->setFailed(true);
            }
        }
        reportOwnAction(message, action);
        message->requestUpdate(false);
    });
    if (complete) {
        log(logcat::Context, LogLevel::Info, 1, "onPhotoGalleryUploadProgress() -> upload->finished()");
    }
    if (finished) {
        endGallery(key);
    }
}

void Context::onPhotoGalleryUploadFailed(net::Upload* upload)
{
    const qint64 fileId = upload->id();
    const qint32 key = m_galleryUploadKeys.value(fileId, 0);
    CVPhotoMedia* media = key != 0 ? model()->photo(fileId) : nullptr;
    if (media == nullptr) {
        return;
    }
    log(logcat::Context, LogLevel::Info, 1, "onPhotoGalleryUploadFailed()");
    media->setFailed(true);
    model()->forEachMessageOfMedia(media, [this](HistoryMessage* message) {
        reportOwnAction(message, CVUserAction::Cancel);
        message->requestUpdate(false);
    });
    const QSharedPointer<GalleryUpload> gallery = m_galleryUploads.value(key);
    if (!gallery) {
        m_galleryUploadKeys.remove(fileId);
        return;
    }
    // A temporary failure keeps the gallery waiting for one retry of its own; any other failure,
    // or one after that retry, gives the photo up, so that no gallery waits for good.
    if (upload->error().isRetryable() && !gallery->retried.contains(fileId)) {
        gallery->retried.insert(fileId);
        if (!m_galleryRetry.isActive()) {
            m_galleryRetry.start(m_galleryBackoff.nextDelayMs(upload->error()));
        }
        return;
    }
    giveUpGalleryPhoto(gallery, upload->file());
}

void Context::giveUpGalleryPhoto(const QSharedPointer<GalleryUpload>& gallery,
                                 const QSharedPointer<net::FileReader>& file)
{
    m_galleryUploadKeys.remove(file->localId());
    gallery->pendingFiles.removeOne(file);
    if (ApiUi* ui = ApiUi::instance()) {
        ui->showMessage(tr("Couldn't upload \"%0\" image").replace(QLatin1String("%0"), file->fileName()),
                        QString());
    }
    if (!gallery->pendingFiles.isEmpty()) {
        return;
    }
    // The photos that did upload still go, as the gallery the message shows.
    if (!gallery->uploadedFiles.isEmpty()) {
        if (CVPhotoMedia* media = model()->photo(file->localId())) {
            model()->forEachMessageOfMedia(media, [&](HistoryMessage* message) {
                auto files = tl::Ptr<tl::TL_inputMediaUploadedPhotoGallery>::create(gallery->uploadedFiles);
                if (!controller()->sendMediaMessage(message, files)) {
                    message->setFailed(true);
                }
                message->requestUpdate(false);
            });
        }
    }
    endGallery(gallery->key);
}

void Context::endGallery(qint32 key)
{
    const bool running = key == m_galleryUploads.firstKey();
    m_galleryUploads.remove(key);
    if (!running) {
        return;
    }
    m_galleryRetry.stop();
    m_galleryBackoff.reset();
    if (!m_galleryUploads.isEmpty()) {
        startGalleryUpload(m_galleryUploads.first());
    }
}

void Context::retryGalleryPhotos()
{
    if (m_galleryUploads.isEmpty()) {
        return;
    }
    const QSharedPointer<GalleryUpload> gallery = m_galleryUploads.first();
    // A retry that fails at once changes the list.
    const QList<QSharedPointer<net::FileReader>> files = gallery->pendingFiles;
    for (const QSharedPointer<net::FileReader>& file : files) {
        if (!hasFailedUpload(file->localId())) {
            continue;
        }
        if (CVPhotoMedia* media = model()->photo(file->localId())) {
            media->retryUpload();
        }
    }
}

void Context::dropGalleryOf(qint64 fileId)
{
    const qint32 key = m_galleryUploadKeys.value(fileId, 0);
    const QSharedPointer<GalleryUpload> gallery = key != 0 ? m_galleryUploads.value(key) : nullptr;
    if (!gallery) {
        return;
    }
    for (const QSharedPointer<net::FileReader>& file : std::as_const(gallery->pendingFiles)) {
        m_galleryUploadKeys.remove(file->localId());
        if (m_uploadsManager) {
            m_uploadsManager->removeUpload(quint64(file->localId()));
        }
    }
    endGallery(key);
}

} // namespace cvd::base
