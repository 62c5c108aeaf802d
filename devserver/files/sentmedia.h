#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QSize>

class QImage;

namespace tl {
class TLDocumentAttribute;
class TLGeoPoint;
class TLInputFile;
class TLInputMedia;
class TLInputPhoto;
class TLMessageMedia;
class TLPhoto;
class TLPhotoSize;
} // namespace tl

namespace cvd::devserver {

class FileServer;
class GifCatalogue;
class UploadStore;
class WebPagePreviews;

// The media a message is sent with, kept as the server keeps it: an uploaded photo becomes a
// stored photo with a small size and the full one, a document or voice message a stored file with
// what the client said of it, each served by the file server; a GIF of the search service becomes
// the catalogue's GIF, a link preview the preview given under its id, a place and a contact stay
// as given, and media kept before is sent again by its id and access hash. A file not uploaded
// whole, a photo that is no picture, a GIF the catalogue does not list, a preview never given and
// media the server keeps no such thing for are refused with the server's error.
class SentMedia
{
public:
    SentMedia(const UploadStore* uploads, FileServer* files, qint32 organizationId);

    // Without a catalogue, every GIF is refused.
    void setGifs(const GifCatalogue* gifs) { m_gifs = gifs; }
    // Without previews, every link preview is refused.
    void setWebPages(const WebPagePreviews* pages) { m_pages = pages; }

    // The message media for the input media in *kept and a result, or the error that refuses it.
    DevServer::Reply keep(const tl::Ptr<tl::TLInputMedia>& input, qint32 date,
                          tl::Ptr<tl::TLMessageMedia>* kept);
    // A photo the server makes itself, as the demo's chats hold: the picture served as a JPEG with
    // its small size, kept like a sent one; null when it cannot be written.
    tl::Ptr<tl::TLMessageMedia> keepPhoto(const QImage& picture, qint32 date);
    // A document the server makes itself, served whole, with the picture as its small thumbnail
    // when one is given and a file name attribute before the attributes given.
    tl::Ptr<tl::TLMessageMedia> keepDocument(const QByteArray& bytes, const QString& mimeType,
                                             const QString& fileName, const QImage& thumbnail,
                                             const QList<tl::Ptr<tl::TLDocumentAttribute>>& attributes,
                                             qint32 date);
    // A profile photo made from a photo uploaded whole or one kept before (by its id and access
    // hash): the picture served in the avatar sizes "a" (at most 160 pixels a side) and "c" (at
    // most 640), in *kept; or the error that refuses it.
    DevServer::Reply keepProfilePhoto(const tl::Ptr<tl::TLInputPhoto>& input, qint32 date,
                                      tl::Ptr<tl::TLPhoto>* kept);
    // A voice message the server makes itself, served whole.
    tl::Ptr<tl::TLMessageMedia> keepVoice(const QByteArray& bytes, const QString& mimeType, qint32 seconds,
                                          qint32 date);

private:
    // The stored photo of the uploaded file; null, with the error in *verdict, when it is none.
    tl::Ptr<tl::TLPhoto> photoOf(const tl::Ptr<tl::TLInputFile>& file, const QString& caption,
                                 const tl::Ptr<tl::TLGeoPoint>& geo, qint32 date, DevServer::Reply* verdict);
    // The photo of a picture whose bytes are served under the id, with its small size made here.
    tl::Ptr<tl::TLPhoto> storedPhoto(qint64 id, const QByteArray& bytes, const QImage& picture,
                                     const QString& caption, const tl::Ptr<tl::TLGeoPoint>& geo, qint32 date);
    // The size of an uploaded picture under the type, its bytes served as they came; an empty size
    // for bytes that are no picture.
    tl::Ptr<tl::TLPhotoSize> pictureSize(qint64 fileId, const QString& type) const;
    tl::Ptr<tl::TLPhotoSize> sizeOf(const QString& type, qint64 fileId, QSize pixels, qsizetype bytes) const;
    DevServer::Reply storedMedia(const tl::Ptr<tl::TLInputMedia>& input,
                                 tl::Ptr<tl::TLMessageMedia>* kept) const;

    const UploadStore* m_uploads;
    FileServer* m_files;
    qint32 m_organizationId;
    const GifCatalogue* m_gifs = nullptr;
    const WebPagePreviews* m_pages = nullptr;
    // The photos, documents and voice messages kept, by their id.
    QHash<qint64, tl::Ptr<tl::TLMessageMedia>> m_kept;
    // The bytes of each kept photo's full picture, by the photo's id.
    QHash<qint64, QByteArray> m_pictures;
    qint64 m_nextThumbId;
};

} // namespace cvd::devserver
