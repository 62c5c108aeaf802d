/*
 * Turns the media a client sends into the media a message carries, and does the same for pictures,
 * documents and voices the server makes itself. Uploads are checked against the store and keep
 * their upload id as file id; files made here get ids from a counter and are handed to the file
 * server. Photos, documents and audio are remembered by id, so a later message can name them
 * instead of uploading again. Such a reference must carry the access hash the file server computes
 * for that id.
 */
#include "devserver/files/sentmedia.h"

#include "devserver/files/fileserver.h"
#include "devserver/files/gifcatalogue.h"
#include "devserver/files/uploadstore.h"
#include "devserver/files/webpagepreviews.h"
#include "devserver/replies.h"
#include "tl/generated/gif.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"

#include <QBuffer>
#include <QImage>

#include <utility>

namespace cvd::devserver {

namespace {

// The side the small size of a photo fits in.
constexpr int SmallSide = 90;
// Files the server makes itself (the small sizes, the demo's photos) are numbered from here.
constexpr qint64 FirstThumbId = 0x7ffe000000000000;

// The helpers and the upload check report through a reply: a result means go on, and anything else
// is handed to the client as it is.
bool isTaken(const DevServer::Reply& reply)
{
    return reply.kind == DevServer::Reply::Result;
}

// Never gives null: a missing or empty point becomes the empty kind, which lets photos without a
// place pass nullptr.
tl::Ptr<tl::TLGeoPoint> geoOf(const tl::Ptr<tl::TLInputGeoPoint>& input)
{
    const auto* point = input ? input->asInputGeoPoint() : nullptr;
    if (point == nullptr) {
        return tl::Ptr<tl::TL_geoPointEmpty>::create();
    }
    auto geo = tl::Ptr<tl::TL_geoPoint>::create();
    geo->latitude = point->latitude;
    geo->longitude = point->longitude;
    return geo;
}

// 0 stands for a missing file or another kind of input file. The callers run the store's check
// first.
qint64 fileIdOf(const tl::Ptr<tl::TLInputFile>& file)
{
    const auto* uploaded = file ? file->asInputFile() : nullptr;
    return uploaded != nullptr ? uploaded->id.value : 0;
}

tl::Ptr<tl::TL_photoSizeEmpty> noSize(const QString& type)
{
    auto size = tl::Ptr<tl::TL_photoSizeEmpty>::create();
    size->type = type;
    return size;
}

} // namespace

// The store and the file server are used by the later calls, so both must outlive this object.
SentMedia::SentMedia(const UploadStore* uploads, FileServer* files, qint32 organizationId)
    : m_uploads(uploads)
    , m_files(files)
    , m_organizationId(organizationId)
    , m_nextThumbId(FirstThumbId)
{}

// Tries each kind of input in turn and fills kept with the message's media. The reply decides
// whether kept may be used: on a refusal it is mostly left alone, but the two single-photo
// branches still put a media without a photo there.
DevServer::Reply SentMedia::keep(const tl::Ptr<tl::TLInputMedia>& input, qint32 date,
                                 tl::Ptr<tl::TLMessageMedia>* kept)
{
    if (!input) {
        return refused(tl::TL_errorBadRequestUnsupportedInputMedia::TypeId);
    }
    if (const auto* gif = input->asInputMediaGiphy()) {
        // The kind counts as well as the id, so a sticker's id sent as a GIF is refused. Without a
        // catalogue no GIF is found.
        const tl::Ptr<tl::gif::TL_foundGif> found =
            m_gifs != nullptr ? m_gifs->find(gif->id.toQString(), gif->isSticker.value) : nullptr;
        if (!found) {
            return refused(tl::TL_errorBadRequest::TypeId);
        }
        auto media = tl::Ptr<tl::TL_messageMediaGiphy>::create();
        media->id = gif->id;
        media->isSticker = gif->isSticker;
        for (const auto& listed : std::as_const(found->sizes)) {
            auto size = tl::Ptr<tl::TL_giphyResourceSize>::create();
            size->type = listed->type;
            size->url = listed->url;
            size->gifUrl = listed->gifUrl;
            // The location keeps its default fields; the file is reached through the URLs copied
            // from the catalogue.
            size->file = tl::Ptr<tl::TL_fileLocation>::create();
            size->width = listed->width;
            size->height = listed->height;
            media->sizes.append(size);
        }
        *kept = media;
        return done();
    }
    // The client names a page by id, and the page itself comes from the previews. An unknown id,
    // or having no previews set, is a refusal.
    if (const auto* link = input->asInputMediaWebPage()) {
        const tl::Ptr<tl::opengraph::TLWebPage> page =
            m_pages != nullptr ? m_pages->page(link->webPageId.value) : nullptr;
        if (!page) {
            return refused(tl::TL_errorBadRequest::TypeId);
        }
        auto media = tl::Ptr<tl::TL_messageMediaWebPage>::create();
        media->webPage = page;
        *kept = media;
        return done();
    }
    // Starts as accepted; the photo branches let photoOf() overwrite it, and the later branches
    // set it from the upload check or return it unchanged.
    DevServer::Reply verdict = done();
    if (const auto* photo = input->asInputMediaUploadedPhotoExt()) {
        auto media = tl::Ptr<tl::TL_messageMediaPhoto>::create();
        media->photo =
            photoOf(photo->file, photo->caption.toQString(), geoOf(photo->geoPoint), date, &verdict);
        *kept = media;
        return verdict;
    }
    if (const auto* photo = input->asInputMediaUploadedPhoto()) {
        auto media = tl::Ptr<tl::TL_messageMediaPhoto>::create();
        media->photo = photoOf(photo->file, QString(), geoOf(nullptr), date, &verdict);
        *kept = media;
        return verdict;
    }
    if (const auto* gallery = input->asInputMediaUploadedPhotoGallery()) {
        // Without this an empty gallery would pass, since the loop would never set a refusal.
        if (gallery->files.isEmpty()) {
            return refused(tl::TL_errorBadRequest::TypeId);
        }
        auto media = tl::Ptr<tl::TL_messageMediaPhotoGallery>::create();
        for (const auto& file : std::as_const(gallery->files)) {
            media->photos.append(photoOf(file, QString(), geoOf(nullptr), date, &verdict));
            // One bad file refuses the whole gallery and leaves kept untouched. The photos before
            // it have already been stored under their ids: if the second of three is no picture,
            // the first stays known.
            if (!isTaken(verdict)) {
                return verdict;
            }
        }
        *kept = media;
        return verdict;
    }
    // Documents with and without a thumbnail share this branch. Exactly one of the two pointers is
    // set inside it, so each choice below tests plain alone.
    const auto* plain = input->asInputMediaUploadedDocument();
    const auto* thumbed = input->asInputMediaUploadedThumbDocument();
    if (plain != nullptr || thumbed != nullptr) {
        const tl::Ptr<tl::TLInputFile> file = plain != nullptr ? plain->file : thumbed->file;
        verdict = m_uploads->check(file);
        // The thumbnail is an upload of its own and must pass the same check; if it fails, the
        // document is refused too.
        if (isTaken(verdict) && thumbed != nullptr) {
            verdict = m_uploads->check(thumbed->thumb);
        }
        if (!isTaken(verdict)) {
            return verdict;
        }
        const qint64 id = fileIdOf(file);
        auto document = tl::Ptr<tl::TL_document>::create();
        document->id = id;
        document->accessHash = FileServer::accessHash(id);
        document->date = date;
        document->mimeType = plain != nullptr ? plain->mimeType : thumbed->mimeType;
        // The size comes from the upload's record, while the type and the attributes are taken as
        // the client sent them.
        document->size = m_uploads->files().value(id).totalSize;
        // A thumbnail that was uploaded but cannot be read as a picture gives the empty size; the
        // document is still accepted.
        document->thumb = thumbed != nullptr ? pictureSize(fileIdOf(thumbed->thumb), QStringLiteral("s"))
                                             : noSize(QStringLiteral("s"));
        document->attributes = plain != nullptr ? plain->attributes : thumbed->attributes;
        document->doctype = plain != nullptr ? plain->doctype : thumbed->doctype;
        auto media = tl::Ptr<tl::TL_messageMediaDocument>::create();
        media->document = document;
        // Sending the same upload again as a new document or audio replaces this entry, because
        // the key is the file id alone.
        m_kept.insert(id, media);
        *kept = media;
        return verdict;
    }
    // Works like a document without a thumbnail. The duration is the client's figure and is not
    // measured from the file.
    if (const auto* voice = input->asInputMediaUploadedAudio()) {
        verdict = m_uploads->check(voice->file);
        if (!isTaken(verdict)) {
            return verdict;
        }
        const qint64 id = fileIdOf(voice->file);
        auto audio = tl::Ptr<tl::TL_audio>::create();
        audio->id = id;
        audio->accessHash = FileServer::accessHash(id);
        audio->date = date;
        audio->duration = voice->duration;
        audio->mimeType = voice->mimeType;
        audio->size = m_uploads->files().value(id).totalSize;
        auto media = tl::Ptr<tl::TL_messageMediaAudio>::create();
        media->audio = audio;
        m_kept.insert(id, media);
        *kept = media;
        return verdict;
    }
    if (const auto* place = input->asInputMediaGeoPoint()) {
        const tl::Ptr<tl::TLGeoPoint> geo = geoOf(place->geoPoint);
        // An empty place is fine on a photo but leaves a place message with nothing to show, so
        // here it is refused.
        if (geo->asGeoPoint() == nullptr) {
            return refused(tl::TL_errorBadRequest::TypeId);
        }
        auto media = tl::Ptr<tl::TL_messageMediaGeo>::create();
        media->geo = geo;
        *kept = media;
        return verdict;
    }
    // The contact's fields are copied as sent, and nothing is looked up or stored.
    if (const auto* contact = input->asInputMediaContact()) {
        auto media = tl::Ptr<tl::TL_messageMediaContact>::create();
        media->phoneNumber = contact->phoneNumber;
        media->email = contact->email;
        media->firstName = contact->firstName;
        media->lastName = contact->lastName;
        *kept = media;
        return verdict;
    }
    // What is left either names media kept earlier or is a kind not handled here; storedMedia()
    // tells the two apart.
    return storedMedia(input, kept);
}

// Finds media that an earlier message or one of the server's own keep calls stored, by its id,
// kind and access hash.
DevServer::Reply SentMedia::storedMedia(const tl::Ptr<tl::TLInputMedia>& input,
                                        tl::Ptr<tl::TLMessageMedia>* kept) const
{
    qint64 id = 0;
    qint64 accessHash = 0;
    quint32 kind = 0;
    if (const auto* photo = input->asInputMediaPhoto()) {
        // A photo sent without a proper id ends up with id 0 and hash 0, which fails the checks
        // below like any wrong reference.
        const auto* named = photo->id ? photo->id->asInputPhoto() : nullptr;
        id = named != nullptr ? named->id.value : 0;
        accessHash = named != nullptr ? named->accessHash.value : 0;
        kind = tl::TL_messageMediaPhoto::TypeId;
    } else if (const auto* document = input->asInputMediaDocument()) {
        id = document->id.value;
        accessHash = document->accessHash.value;
        kind = tl::TL_messageMediaDocument::TypeId;
    } else if (const auto* audio = input->asInputMediaAudio()) {
        id = audio->id.value;
        accessHash = audio->accessHash.value;
        kind = tl::TL_messageMediaAudio::TypeId;
    } else {
        return refused(tl::TL_errorBadRequestUnsupportedInputMedia::TypeId);
    }
    const tl::Ptr<tl::TLMessageMedia> found = m_kept.value(id);
    // The kinds share one table, so the kind must be compared: the id of a voice sent as a
    // document is refused even with the right hash. What is handed out is the entry as it was
    // stored, so the first date and caption stay.
    if (!found || found->typeId() != kind || accessHash != FileServer::accessHash(id)) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    *kept = found;
    return done();
}

// Returns null whenever the verdict is a refusal, which happens in two cases: the upload fails the
// store's check, or its bytes do not decode as an image.
tl::Ptr<tl::TLPhoto> SentMedia::photoOf(const tl::Ptr<tl::TLInputFile>& file, const QString& caption,
                                        const tl::Ptr<tl::TLGeoPoint>& geo, qint32 date,
                                        DevServer::Reply* verdict)
{
    *verdict = m_uploads->check(file);
    if (!isTaken(*verdict)) {
        return nullptr;
    }
    const qint64 id = fileIdOf(file);
    const QByteArray bytes = m_uploads->files().value(id).bytes();
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        *verdict = refused(tl::TL_errorBadRequestImageFormatNotSupported::TypeId);
        return nullptr;
    }
    return storedPhoto(id, bytes, picture, caption, geo, date);
}

// For pictures the server has in memory and no client uploaded. Gives null when the picture cannot
// be written, and in that case no id has been used up.
tl::Ptr<tl::TLMessageMedia> SentMedia::keepPhoto(const QImage& picture, qint32 date)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", 85)) {
        return nullptr;
    }
    const qint64 id = m_nextThumbId++;
    // No upload stands behind this id, so the bytes must go to the file server or the photo could
    // not be downloaded.
    m_files->add(id, bytes);
    storedPhoto(id, bytes, picture, QString(), tl::Ptr<tl::TL_geoPointEmpty>::create(), date);
    // storedPhoto() returns the bare photo; the message media around it is what it has just put
    // into the table.
    return m_kept.value(id);
}

// The server's own counterpart of a sent document. It checks nothing, and the file and its
// thumbnail get separate ids from the counter.
tl::Ptr<tl::TLMessageMedia> SentMedia::keepDocument(const QByteArray& bytes, const QString& mimeType,
                                                    const QString& fileName, const QImage& thumbnail,
                                                    const QList<tl::Ptr<tl::TLDocumentAttribute>>& attributes,
                                                    qint32 date)
{
    const qint64 id = m_nextThumbId++;
    m_files->add(id, bytes);
    auto document = tl::Ptr<tl::TL_document>::create();
    document->id = id;
    document->accessHash = FileServer::accessHash(id);
    document->date = date;
    document->mimeType = mimeType;
    document->size = qint32(bytes.size());
    // This empty size stays when there is no thumbnail or when it cannot be written. An id is
    // drawn for the thumbnail only after it has been written.
    document->thumb = noSize(QStringLiteral("s"));
    if (!thumbnail.isNull()) {
        QByteArray thumbBytes;
        QBuffer buffer(&thumbBytes);
        buffer.open(QIODevice::WriteOnly);
        if (thumbnail.save(&buffer, "PNG")) {
            const qint64 thumbId = m_nextThumbId++;
            m_files->add(thumbId, thumbBytes);
            document->thumb = sizeOf(QStringLiteral("s"), thumbId, thumbnail.size(), thumbBytes.size());
        }
    }
    // The file name comes first, before the attributes given by the caller.
    auto name = tl::Ptr<tl::TL_documentAttributeFilename>::create();
    name->fileName = fileName;
    document->attributes.append(name);
    for (const auto& attribute : attributes) {
        document->attributes.append(attribute);
    }
    document->doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
    auto media = tl::Ptr<tl::TL_messageMediaDocument>::create();
    media->document = document;
    m_kept.insert(id, media);
    return media;
}

// The seconds go out as the duration without being compared with the bytes, so the caller must
// pass the length that fits the recording.
tl::Ptr<tl::TLMessageMedia> SentMedia::keepVoice(const QByteArray& bytes, const QString& mimeType,
                                                 qint32 seconds, qint32 date)
{
    const qint64 id = m_nextThumbId++;
    m_files->add(id, bytes);
    auto audio = tl::Ptr<tl::TL_audio>::create();
    audio->id = id;
    audio->accessHash = FileServer::accessHash(id);
    audio->date = date;
    audio->duration = seconds;
    audio->mimeType = mimeType;
    audio->size = qint32(bytes.size());
    auto media = tl::Ptr<tl::TL_messageMediaAudio>::create();
    media->audio = audio;
    m_kept.insert(id, media);
    return media;
}

// Common end of uploaded and server-made photos. It adds a small PNG beside the original and
// enters the photo in both tables. The file under the given id must already be available for
// download, from the store or from the file server.
tl::Ptr<tl::TLPhoto> SentMedia::storedPhoto(qint64 id, const QByteArray& bytes, const QImage& picture,
                                            const QString& caption, const tl::Ptr<tl::TLGeoPoint>& geo,
                                            qint32 date)
{
    // The picture is fitted into 90 x 90 with its proportions kept: 960 x 640 becomes 90 x 60. A
    // smaller picture is enlarged, so 30 x 20 becomes 90 x 60 as well.
    const QImage small = picture.scaled(SmallSide, SmallSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray smallBytes;
    QBuffer buffer(&smallBytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    // The small size is a file of its own with its own id, while the large one below points at the
    // original file, whose id is also the photo's.
    const qint64 smallId = m_nextThumbId++;
    m_files->add(smallId, smallBytes);

    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = id;
    photo->accessHash = FileServer::accessHash(id);
    photo->date = date;
    photo->caption = caption;
    photo->geo = geo;
    photo->sizes.append(sizeOf(QStringLiteral("s"), smallId, small.size(), smallBytes.size()));
    photo->sizes.append(sizeOf(QStringLiteral("x"), id, picture.size(), bytes.size()));
    auto media = tl::Ptr<tl::TL_messageMediaPhoto>::create();
    media->photo = photo;
    m_kept.insert(id, media);
    // The original bytes are kept apart from the media so that keepProfilePhoto() can decode and
    // scale them again.
    m_pictures.insert(id, bytes);
    return photo;
}

// Makes a profile photo from a fresh upload or from a photo kept earlier. Both ways lead to the
// picture's bytes, from which new scaled files are written. Unlike a sent photo, the result is
// entered in neither m_kept nor m_pictures.
DevServer::Reply SentMedia::keepProfilePhoto(const tl::Ptr<tl::TLInputPhoto>& input, qint32 date,
                                             tl::Ptr<tl::TLPhoto>* kept)
{
    QByteArray bytes;
    if (const auto* uploaded = input ? input->asInputPhotoUploaded() : nullptr) {
        const DevServer::Reply verdict = m_uploads->check(uploaded->file);
        if (!isTaken(verdict)) {
            return verdict;
        }
        bytes = m_uploads->files().value(fileIdOf(uploaded->file)).bytes();
    } else if (const auto* named = input ? input->asInputPhoto() : nullptr) {
        const qint64 id = named->id.value;
        // The access hash can be computed for any id, so the id must also belong to a photo stored
        // here; the id of a document or a voice is refused.
        if (!m_pictures.contains(id) || named->accessHash.value != FileServer::accessHash(id)) {
            return refused(tl::TL_errorBadRequest::TypeId);
        }
        bytes = m_pictures.value(id);
    } else {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        return refused(tl::TL_errorBadRequestImageFormatNotSupported::TypeId);
    }
    auto photo = tl::Ptr<tl::TL_photo>::create();
    // This id names the photo alone and no file is added under it; each size below draws its own
    // file id.
    photo->id = m_nextThumbId++;
    photo->accessHash = FileServer::accessHash(photo->id.value);
    photo->date = date;
    photo->geo = tl::Ptr<tl::TL_geoPointEmpty>::create();
    // Each size is scaled from the original, and pictures that already fit are not enlarged: 320 x
    // 240 gives 160 x 120 for the first and stays 320 x 240 for the second. Both are written as
    // JPEG anew.
    for (const auto& [type, side] : {std::pair{"a", 160}, std::pair{"c", 640}}) {
        const QImage scaled = picture.width() > side || picture.height() > side
                                  ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : picture;
        QByteArray written;
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        if (!scaled.save(&buffer, "JPEG", 85)) {
            return refused(tl::TL_errorBadRequestImageFormatNotSupported::TypeId);
        }
        const qint64 fileId = m_nextThumbId++;
        m_files->add(fileId, written);
        photo->sizes.append(sizeOf(QString::fromLatin1(type), fileId, scaled.size(), written.size()));
    }
    *kept = photo;
    return done();
}

// Decodes the uploaded picture to learn its width and height, which the upload's record is not
// asked for.
tl::Ptr<tl::TLPhotoSize> SentMedia::pictureSize(qint64 fileId, const QString& type) const
{
    const QByteArray bytes = m_uploads->files().value(fileId).bytes();
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        return noSize(type);
    }
    return sizeOf(type, fileId, picture.size(), bytes.size());
}

// The location carries the same access hash that FileServer compares on a download, so a client
// can fetch the file with what it finds here. The caller must have made the file available under
// this id.
tl::Ptr<tl::TLPhotoSize> SentMedia::sizeOf(const QString& type, qint64 fileId, QSize pixels,
                                           qsizetype bytes) const
{
    auto location = tl::Ptr<tl::TL_fileLocation>::create();
    location->fileId = fileId;
    location->organizationId = m_organizationId;
    location->accessHash = FileServer::accessHash(fileId);
    auto size = tl::Ptr<tl::TL_photoSize>::create();
    size->type = type;
    size->location = location;
    size->width = pixels.width();
    size->height = pixels.height();
    size->size = qint32(bytes);
    return size;
}

} // namespace cvd::devserver
