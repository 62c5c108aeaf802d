#pragma once

#include "tl/core/tlptr.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSharedPointer>
#include <QString>

namespace tl {
class TL_audio;
class TL_document;
class TLDocumentAttribute;
class TLDocumentType;
class TLGeoPoint;
class TLMessageMedia;
class TLPhoto;
class TLPhotoSize;
} // namespace tl

namespace cvd::net {

// One thing the user sends, prepared for the upload and the local message: a file on disk, a
// recorded voice message or a long text. Initialized once on the file tasks worker, then used on
// the GUI thread.
class FileReader
{
public:
    enum Kind
    {
        NotPrepared = 0,
        Photo = 1,
        Document = 2,
        Audio = 3,
        LongText = 4,
    };

    enum Mode
    {
        Automatic = 0,
        PhotoExpected = 1,
        DocumentMode = 2,
    };

    static constexpr int PlainFileType = 4;

    explicit FileReader(const QString& path);
    // Content prepared elsewhere: the bytes to upload for a photo, voice message or long text,
    // the path of the file it came from.
    FileReader(qint32 kind, const QString& path, const QByteArray& bytes);

    // False for a missing path or a directory, anything else that is not a regular file (a FIFO, a
    // device, a socket), an undecodable picture in PhotoExpected mode and a photo that cannot be
    // encoded; anything else gives at least a document.
    bool initialize(int mode);
    bool initializeDocument(int documentType);
    // False for empty data or text.
    bool initializeVoice(const QByteArray& data, qint64 durationMs);
    bool initializeLongText(const QString& text);

    // Only for a prepared photo: compressed or captioned it stays a photo, else it goes as a document.
    void setCaption(const QString& text, bool compress);
    void setDocumentType(int type);

    // What the upload sends: the bytes for photos, voice and long texts, the file now on disk else.
    qint64 size() const;
    tl::Ptr<tl::TLMessageMedia> messageMedia() const;
    tl::Ptr<tl::TLDocumentType> documentTypeObject() const;
    // Drawn on first use, then fixed.
    qint64 localId() const;
    qint64 thumbnailId() const;

    // initialize refused the path as no regular file: the upload tasks name it to the user.
    bool notRegularFile() const { return m_notRegularFile; }
    qint32 kind() const { return m_kind; }
    qint32 documentType() const { return m_documentType; }
    const QString& path() const { return m_path; }
    const QString& mimeType() const { return m_mimeType; }
    const QString& fileName() const { return m_fileName; }
    const QString& caption() const { return m_caption; }
    const QByteArray& bytes() const { return m_bytes; }
    const QByteArray& thumbnailBytes() const { return m_thumbnailBytes; }
    tl::Ptr<tl::TLPhoto> photo() const { return m_photo; }
    void setPhoto(const tl::Ptr<tl::TLPhoto>& photo) { m_photo = photo; }
    tl::Ptr<tl::TLGeoPoint> geo() const { return m_geo; }
    tl::Ptr<tl::TL_audio> audio() const { return m_audio; }
    tl::Ptr<tl::TL_document> document() const { return m_document; }
    const QList<tl::Ptr<tl::TLDocumentAttribute>>& attributes() const { return m_attributes; }
    // The prepared photo the photo dialogs show, at most 1280 pixels on its longer side; an image,
    // not a pixmap, since it is made on the worker.
    const QImage& preview() const { return m_preview; }

    // The bytes to upload from the offset, at most length of them; empty when they cannot be read.
    QByteArray read(qint64 offset, qint32 length) const;

private:
    bool readsFromDisk() const { return m_kind != Photo && m_kind != Audio && m_kind != LongText; }
    void prepareMedia(const QString& mediaClass);
    void makeThumbnail(const QImage& image, int limit);
    void readGeotag();
    void buildPhoto(const QString& caption);
    void buildDocument(qint32 size, const tl::Ptr<tl::TLPhotoSize>& thumb);

    qint32 m_kind = NotPrepared;
    bool m_notRegularFile = false;
    qint32 m_documentType = PlainFileType;
    QString m_path;
    QString m_mimeType;
    QString m_fileName;
    QString m_caption;
    QByteArray m_bytes;
    QByteArray m_thumbnailBytes;
    mutable qint64 m_localId = 0;
    mutable qint64 m_thumbnailId = 0;
    tl::Ptr<tl::TLPhoto> m_photo;
    tl::Ptr<tl::TLPhotoSize> m_thumbSize;
    tl::Ptr<tl::TLPhotoSize> m_fullSize;
    tl::Ptr<tl::TLGeoPoint> m_geo;
    tl::Ptr<tl::TL_audio> m_audio;
    tl::Ptr<tl::TL_document> m_document;
    QList<tl::Ptr<tl::TLDocumentAttribute>> m_attributes;
    QImage m_preview;
};

} // namespace cvd::net
