/*
 * Turns a file, a recording or a long text into what an upload needs: the bytes, a preview, and
 * the photo, document or audio object for the local message. One of initialize, initializeVoice
 * and initializeLongText prepares the reader, and m_kind then decides which object messageMedia
 * hands out. For a file the MIME type picks the path: common pictures are decoded and encoded as
 * JPEG, a PDF gives its first page as thumbnail, and possible media are probed by prepareMedia.
 * Afterwards setCaption and setDocumentType may still change the kind, and read serves the data in
 * pieces.
 */
#include "base/files/filereader.h"

#include "base/files/logcategories.h"
#include "base/files/photopreparation.h"
#include "base/files/qexifheader.h"
#include "base/objects/mediaprobe.h"
#include "core/applog.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/fileutils.h"
#include "core/globalconfig.h"
#include "core/mimetypes.h"
#include "core/randomutils.h"
#include "core/serverconfig.h"
#include "tl/generated/tl.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

#include <algorithm>
#include <optional>

namespace cvd::net {

namespace {

const QString MediaVideo = QStringLiteral("video");
const QString MediaAudio = QStringLiteral("audio");
const QString MediaAnimation = QStringLiteral("animation");
// A file of no known type or of a media type outside "audio" and "video": a container the player may
// play, which keeps its type.
const QString MediaOther = QStringLiteral("other");

// The voice message's data-centre number, whatever the configuration says.
constexpr qint32 VoiceDcId = 2;

void logError(const char* text)
{
    log(logcat::FileReader, LogLevel::Error, 0, text);
}

// The registered MIME type that names the file as the kind it plays as: its own when it names that
// kind, else an alias or its subtype under the kind that the MIME database knows ("video/mp4" of a
// song alone in MP4 goes as "audio/mp4"), else its own, whose attribute tells the kind
// ("video/x-msvideo" with an audio attribute).
QString asKind(const QString& mime, const QString& kind)
{
    const QString prefix = kind + QLatin1Char('/');
    if (mime.startsWith(prefix, Qt::CaseInsensitive)) {
        return mime;
    }
    const QMimeDatabase types;
    const QStringList aliases = types.mimeTypeForName(mime).aliases();
    for (const QString& alias : aliases) {
        if (alias.startsWith(prefix, Qt::CaseInsensitive)) {
            return alias;
        }
    }
    // For "video/x-msvideo" as audio this looks up "audio/x-msvideo"; if the database does not
    // know that name, the type is invalid and the original stays.
    const QMimeType sameSubtype =
        types.mimeTypeForName(prefix + mime.mid(mime.indexOf(QLatin1Char('/')) + 1));
    return sameSubtype.isValid() ? sameSubtype.name() : mime;
}

// The media class of a file by its type, probed for what plays of it; empty for a file that goes as
// it is: texts (playlists among them), archives and documents, whatever kind their type names. A
// file of no known type is probed too.
QString mediaClassOf(const QString& mime)
{
    if (mime == QLatin1String("application/octet-stream")) {
        return MediaOther;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForName(mime);
    // Tested before the kind prefixes: a type registered under "audio" or "video" that is really
    // text, as playlists are, must not be probed and renamed.
    if (!type.isValid() || type.inherits(QStringLiteral("text/plain")) ||
        type.inherits(QStringLiteral("application/zip"))) {
        return {};
    }
    if (mime.startsWith(MediaVideo, Qt::CaseInsensitive)) {
        return MediaVideo;
    }
    if (mime.startsWith(MediaAudio, Qt::CaseInsensitive)) {
        return MediaAudio;
    }
    // The containers registered under "application" (ASF, Ogg, MXF, RealMedia ...).
    const QStringList aliases = type.aliases();
    const bool mediaAlias = std::any_of(aliases.cbegin(), aliases.cend(), [](const QString& alias) {
        return alias.startsWith(MediaVideo + QLatin1Char('/')) ||
               alias.startsWith(MediaAudio + QLatin1Char('/'));
    });
    const QString icon = type.genericIconName();
    if (mediaAlias || icon == QLatin1String("audio-x-generic") || icon == QLatin1String("video-x-generic")) {
        return MediaOther;
    }
    return {};
}

// Degrees, minutes and seconds as one number; 0 for a value of another shape, nothing when a
// term has a zero denominator (it would give an infinite or undefined coordinate).
std::optional<double> exifCoordinate(const QExifValue& value)
{
    if (value.type() != QExifValue::Rational || value.count() != 3) {
        return 0.0;
    }
    const QList<QPair<quint32, quint32>> terms = value.toRationalList();
    if (terms.size() != 3) {
        return 0.0;
    }
    // With the terms 48/1, 51/1 and 30/1 the sum is 48 + 0.85 + 0.00833, about 48.8583 degrees.
    double result = 0;
    const double scales[] = {1, 60, 3600};
    for (int i = 0; i < 3; ++i) {
        if (terms[i].second == 0) {
            return std::nullopt;
        }
        result += double(terms[i].first) / double(terms[i].second) / scales[i];
    }
    return result;
}

} // namespace

FileReader::FileReader(const QString& path)
    : m_path(path)
    , m_photo(tl::Ptr<tl::TL_photoEmpty>::create())
    , m_geo(tl::Ptr<tl::TL_geoPointEmpty>::create())
{}

FileReader::FileReader(qint32 kind, const QString& path, const QByteArray& bytes)
    : FileReader(path)
{
    m_kind = kind;
    m_bytes = bytes;
    m_fileName = QFileInfo(path).fileName();
}

// Draws the id on first use and keeps it, with 0 meaning not yet drawn. buildPhoto, buildDocument
// and initializeVoice all take it from here, so the photo and the document of one picture carry
// the same id.
qint64 FileReader::localId() const
{
    if (m_localId == 0) {
        m_localId = nextLocalFileId();
    }
    return m_localId;
}

qint64 FileReader::thumbnailId() const
{
    if (m_thumbnailId == 0) {
        m_thumbnailId = nextLocalFileId();
    }
    return m_thumbnailId;
}

// Prepares the file at m_path. The mode matters for pictures: PhotoExpected turns a failed decode
// into a failure, and DocumentMode builds the photo but leaves the kind to become Document.
// Attributes are appended and not cleared, so a reader is to be prepared once.
bool FileReader::initialize(int mode)
{
    const QFileInfo info(m_path);
    if (!info.exists() || info.isDir()) {
        return false;
    }
    // A FIFO or device would hold the worker in its first read, and the upload after it.
    if (!isRegularFile(m_path)) {
        m_notRegularFile = true;
        log(logcat::FileReader, LogLevel::Error, 0,
            QStringLiteral("FileReader::initialize() not a regular file => %1").arg(m_path));
        return false;
    }
    m_mimeType = mimeTypeNameOfFile(m_path);
    m_fileName = info.fileName();
    // Empty sizes stand in until a preview is made, so buildDocument has a thumb to store for
    // files without one.
    m_thumbSize = emptyPhotoSize(QStringLiteral("m"));
    m_fullSize = emptyPhotoSize(QStringLiteral("full"));
    auto name = tl::Ptr<tl::TL_documentAttributeFilename>::create();
    name->fileName = m_fileName;
    m_attributes.append(name);

    const QString suffix = info.suffix().toLower();
    if (m_mimeType == QLatin1String("image/gif")) {
        prepareMedia(MediaAnimation);
    } else if (m_mimeType.startsWith(QLatin1String("image"))) {
        static const QStringList pictures{QStringLiteral("jpeg"), QStringLiteral("jpg"),
                                          QStringLiteral("png"), QStringLiteral("bmp")};
        // Within the image types the suffix decides: an image with another one, such as "webp", is
        // not decoded here and goes on as a plain document without a preview.
        if (pictures.contains(suffix)) {
            QFile file(m_path);
            QImageReader decoder(&file);
            const QImage decoded = opaqueImage(openRegularFile(file) ? decoder.read() : QImage());
            if (decoded.isNull() && mode == PhotoExpected) {
                logError("FileReader::initialize() photo load error");
                return false;
            }
            if (!decoded.isNull()) {
                auto imageSize = tl::Ptr<tl::TL_documentAttributeImageSize>::create();
                imageSize->w = decoded.width();
                imageSize->h = decoded.height();
                m_attributes.append(imageSize);
                // The preview and the photo bytes come from the scaled image, while the size
                // attribute above keeps the original width and height.
                m_preview = fitInto(decoded, PhotoSide);
                m_bytes = encodeJpeg(m_preview);
                if (m_bytes.isEmpty()) {
                    logError("FileReader::initialize() pixmap save error");
                    m_preview = QImage();
                    return false;
                }
                m_fullSize = cachedPhotoSize(QStringLiteral("full"), m_preview, m_bytes);
                makeThumbnail(m_preview, ThumbnailSide);
                // Has to run before buildPhoto, which copies m_geo only when it builds the photo
                // for the first time.
                if (config::appSettings().geotagging() &&
                    (suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpg"))) {
                    readGeotag();
                }
                buildPhoto(QString());
                if (mode != DocumentMode) {
                    m_kind = Photo;
                }
            }
        }
    } else if (m_mimeType == QLatin1String("application/pdf")) {
        const QImage page = pdfFirstPage(m_path, PhotoSide);
        if (!page.isNull()) {
            makeThumbnail(page, PhotoSide);
        }
    } else if (const QString media = mediaClassOf(m_mimeType); !media.isEmpty()) {
        prepareMedia(media);
    }

    // Comes last because the document copies the MIME type, attributes and thumbnail that the
    // branches above have set. It is built for photos too, so a later change of the kind to
    // Document has an object to show.
    buildDocument(qint32(info.size()), m_thumbSize);
    if (m_kind == NotPrepared) {
        m_kind = Document;
    }
    return true;
}

bool FileReader::initializeDocument(int documentType)
{
    m_documentType = documentType;
    return initialize(DocumentMode);
}

// Probes the file and sets the attributes and MIME type by what was found. A probe with 3000 ms,
// sound and no picture gives an audio attribute; one with neither sound nor picture turns a file
// of the "video" class into application/octet-stream, while a MediaOther file keeps its type.
void FileReader::prepareMedia(const QString& mediaClass)
{
    const base::VideoAttributes media = base::MediaProbe::fileVideoAttributes(m_path);
    const bool animation = mediaClass == MediaAnimation;
    // What plays decides the kind: the picture makes a video, the sound alone a song; a media file
    // of neither goes as bytes, a file of another type as it is.
    const bool picture = !media.firstFrame.isNull() && (animation || media.durationMs > 0);
    // An animation does not take this early return: a GIF whose first frame cannot be read still
    // gets the animated attribute below, though no video attribute or thumbnail.
    if (!animation && !picture) {
        if (media.durationMs > 0 && media.hasAudio) {
            m_mimeType = asKind(m_mimeType, MediaAudio);
            auto audio = tl::Ptr<tl::TL_documentAttributeAudio>::create();
            audio->duration = base::wholeSeconds(media.durationMs);
            m_attributes.append(audio);
        } else if (mediaClass != MediaOther) {
            m_mimeType = QStringLiteral("application/octet-stream");
        }
        return;
    }
    if (picture) {
        if (!animation) {
            m_mimeType = asKind(m_mimeType, MediaVideo);
        }
        auto attribute = tl::Ptr<tl::TL_documentAttributeVideo>::create();
        attribute->duration = base::wholeSeconds(media.durationMs);
        attribute->w = media.width;
        attribute->h = media.height;
        m_attributes.append(attribute);
    }
    if (animation || media.animated) {
        m_attributes.append(tl::Ptr<tl::TL_documentAttributeAnimated>::create());
    }
    if (picture) {
        makeThumbnail(media.firstFrame, ThumbnailSide);
    }
}

void FileReader::makeThumbnail(const QImage& image, int limit)
{
    const QImage thumbnail = fitInto(image, limit < 1 ? ThumbnailSide : limit);
    const QByteArray bytes = encodeJpeg(thumbnail);
    // On a failed encode the earlier m_thumbSize stays, so a missing thumbnail does not fail the
    // preparation.
    if (bytes.isEmpty()) {
        return;
    }
    m_thumbnailBytes = bytes;
    m_thumbSize = cachedPhotoSize(QStringLiteral("m"), thumbnail, bytes);
}

void FileReader::readGeotag()
{
    QExifHeader exif;
    if (!exif.loadFromJpeg(m_path)) {
        return;
    }
    const QExifValue latitudeRef = exif.gpsValue(1);
    const QExifValue latitudeValue = exif.gpsValue(2);
    const QExifValue longitudeRef = exif.gpsValue(3);
    const QExifValue longitudeValue = exif.gpsValue(4);
    if (latitudeRef.isNull() || latitudeValue.isNull() || longitudeRef.isNull() || longitudeValue.isNull()) {
        return;
    }
    const std::optional<double> latitude = exifCoordinate(latitudeValue);
    const std::optional<double> longitude = exifCoordinate(longitudeValue);
    if (!latitude || !longitude) {
        return;
    }
    // The references compare exactly: anything but "N" and "E" is south and west.
    auto point = tl::Ptr<tl::TL_geoPoint>::create();
    // EXIF stores the coordinates unsigned, so the sign comes from the reference: 33.5 with "S"
    // becomes -33.5.
    point->latitude = latitudeRef.toString() == QLatin1String("N") ? *latitude : -*latitude;
    point->longitude = longitudeRef.toString() == QLatin1String("E") ? *longitude : -*longitude;
    m_geo = point;
}

// Makes a new photo object with the caption. When a full photo exists, its id, date, position and
// sizes are carried over, so only the caption changes; the first call takes the position and sizes
// from the members, which therefore have to be ready.
void FileReader::buildPhoto(const QString& caption)
{
    auto photo = tl::Ptr<tl::TL_photo>::create();
    if (const auto* previous = m_photo ? m_photo->asPhoto() : nullptr) {
        photo->id = previous->id;
        photo->accessHash = previous->accessHash;
        photo->date = previous->date;
        photo->geo = previous->geo;
        photo->sizes = previous->sizes;
    } else {
        photo->id = localId();
        photo->accessHash = 0;
        photo->date = Clock::instance().serverNow();
        photo->geo = m_geo;
        photo->sizes.append(m_thumbSize);
        photo->sizes.append(m_fullSize);
    }
    photo->caption = caption;
    m_photo = photo;
}

void FileReader::buildDocument(qint32 size, const tl::Ptr<tl::TLPhotoSize>& thumb)
{
    auto document = tl::Ptr<tl::TL_document>::create();
    document->id = localId();
    document->accessHash = 0;
    document->date = Clock::instance().serverNow();
    document->mimeType = m_mimeType;
    document->size = size;
    document->thumb = thumb;
    document->dcId = config::serverConfig().thisDc;
    document->attributes.append(m_attributes);
    document->doctype = documentTypeObject();
    m_document = document;
}

// Builds the audio object straight from the bytes in memory. Empty data is refused before anything
// changes, so the kind stays as it was.
bool FileReader::initializeVoice(const QByteArray& data, qint64 durationMs)
{
    if (data.isEmpty()) {
        return false;
    }
    m_kind = Audio;
    m_mimeType = QStringLiteral("audio/ogg; codecs=opus");
    m_fileName = QCoreApplication::translate("FileReader", "Voice message");
    auto audio = tl::Ptr<tl::TL_audio>::create();
    audio->id = localId();
    audio->accessHash = 0;
    audio->date = Clock::instance().serverNow();
    audio->duration = base::wholeSeconds(durationMs);
    audio->mimeType = m_mimeType;
    audio->size = qint32(data.size());
    audio->dcId = VoiceDcId;
    m_audio = audio;
    m_bytes = data;
    return true;
}

bool FileReader::initializeLongText(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    m_kind = LongText;
    m_mimeType = QStringLiteral("text/plain");
    m_bytes = text.toUtf8();
    const qint32 previewLength = config::serverConfig().maxTextFilePreviewLength;
    // A text shorter than the limit is kept as it is, and one that reaches it is cut and trimmed:
    // with a limit of 10, a text of 9 characters stays untouched, while one of 12 is cut to 10 and
    // loses any spaces at its ends.
    const QString preview = text.size() < previewLength ? text : text.left(previewLength).trimmed();
    auto attribute = tl::Ptr<tl::TL_documentAttributeTextPreview>::create();
    attribute->text = preview;
    m_attributes.append(attribute);
    // The size counts UTF-8 bytes, not characters, so it comes from m_bytes. The preview attribute
    // has to be in the list by now, because the document copies it.
    buildDocument(qint32(m_bytes.size()), emptyPhotoSize(QStringLiteral("full")));
    return true;
}

void FileReader::setCaption(const QString& text, bool compress)
{
    // Without a built photo the call changes nothing, so other documents and voice messages keep
    // their kind.
    if (!m_photo || m_photo->asPhoto() == nullptr) {
        return;
    }
    // A caption forces the Photo kind even without compression; only an uncompressed picture
    // without a caption becomes a document.
    m_kind = compress || !text.isEmpty() ? Photo : Document;
    m_caption = text;
    buildPhoto(text);
}

void FileReader::setDocumentType(int type)
{
    m_kind = Document;
    m_documentType = type;
    // The local message shows the kind the upload sends.
    if (m_document) {
        m_document->doctype = documentTypeObject();
    }
}

qint64 FileReader::size() const
{
    return readsFromDisk() ? QFileInfo(m_path).size() : m_bytes.size();
}

// Picks the object that fits the kind. A Photo or Audio kind whose object is null falls through to
// the document, and a reader with no document either gives an empty media.
tl::Ptr<tl::TLMessageMedia> FileReader::messageMedia() const
{
    if (m_kind == Photo && m_photo) {
        auto media = tl::Ptr<tl::TL_messageMediaPhoto>::create();
        media->photo = m_photo;
        return media;
    }
    if (m_kind == Audio && m_audio) {
        auto media = tl::Ptr<tl::TL_messageMediaAudio>::create();
        media->audio = m_audio;
        return media;
    }
    if (m_document) {
        auto media = tl::Ptr<tl::TL_messageMediaDocument>::create();
        media->document = m_document;
        return media;
    }
    return tl::Ptr<tl::TL_messageMediaEmpty>::create();
}

// The values 0 to 3 select the meeting documents; any other value, negative ones included, counts
// as a plain file.
tl::Ptr<tl::TLDocumentType> FileReader::documentTypeObject() const
{
    switch (m_documentType) {
    case 0:
        return tl::Ptr<tl::TL_documentTypeMeetingMinutes>::create();
    case 1:
        return tl::Ptr<tl::TL_documentTypeMeetingPresentation>::create();
    case 2:
        return tl::Ptr<tl::TL_documentTypeMeetingReport>::create();
    case 3:
        return tl::Ptr<tl::TL_documentTypeMeetingKPI>::create();
    default:
        return tl::Ptr<tl::TL_documentTypeFile>::create();
    }
}

// Gives one piece of the data, shorter at the end: 10 bytes in memory read from offset 8 with
// length 4 give 2. An empty result means the end or, for a file on disk, also a failure to open,
// seek or read.
QByteArray FileReader::read(qint64 offset, qint32 length) const
{
    if (!readsFromDisk()) {
        return offset < m_bytes.size() ? m_bytes.mid(offset, length) : QByteArray();
    }
    QFile file(m_path);
    if (!openRegularFile(file) || !file.seek(offset)) {
        return {};
    }
    return file.read(length);
}

} // namespace cvd::net
