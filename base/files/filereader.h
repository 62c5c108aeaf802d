#pragma once

#include <QByteArray>
#include <QImage>
#include <QSharedPointer>
#include <QString>

namespace tl {
class TLMessageMedia;
class TLPhoto;
} // namespace tl

namespace cvd::net {

// A file ready to be sent: its kind, where its bytes are, the caption and the media the local
// message shows. Stands in for the file reader of the file tasks, which prepare pictures and
// audio on their worker thread, until those exist: here the caller hands in what was prepared.
class FileReader
{
public:
    enum Kind
    {
        Unknown = 0,
        Photo = 1,
        Document = 2,
        Audio = 3,
    };

    // Documents (and unknown kinds) are read from the path; photos and audio are the prepared
    // bytes, with the path naming the file they came from.
    FileReader(qint32 kind, const QString& path, const QByteArray& prepared = {});

    qint32 kind() const { return m_kind; }
    // Bytes of the file on disk for kinds 0 and 2, of the prepared bytes otherwise.
    qint64 size() const;
    // Drawn once, on first use.
    qint64 fileId() const;
    const QString& path() const { return m_path; }
    QString fileName() const;
    const QByteArray& prepared() const { return m_prepared; }

    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    // The media of the local message; an empty media when none was set.
    QSharedPointer<tl::TLMessageMedia> messageMedia() const;
    void setMessageMedia(const QSharedPointer<tl::TLMessageMedia>& media) { m_messageMedia = media; }
    QSharedPointer<tl::TLPhoto> photo() const { return m_photo; }
    void setPhoto(const QSharedPointer<tl::TLPhoto>& photo) { m_photo = photo; }
    // The prepared picture the photo dialogs show; null when none was prepared.
    const QImage& preview() const { return m_preview; }
    void setPreview(const QImage& preview) { m_preview = preview; }

    // The bytes to upload from the offset, at most length of them; empty when they cannot be read.
    QByteArray read(qint64 offset, qint32 length) const;

private:
    bool readsFromDisk() const { return m_kind != Photo && m_kind != Audio; }

    qint32 m_kind;
    QString m_path;
    QByteArray m_prepared;
    QString m_caption;
    QSharedPointer<tl::TLMessageMedia> m_messageMedia;
    QSharedPointer<tl::TLPhoto> m_photo;
    QImage m_preview;
    mutable qint64 m_fileId = 0;
};

} // namespace cvd::net
