#pragma once

#include "core/asyncop.h"
#include "tl/core/error.h"
#include "tl/core/tlptr.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace tl {
class TL_inputFile;
class TLInputMedia;
} // namespace tl

namespace cvd::net {

class FileReader;
class UploadsManager;

// One reader on its way to the server: its files (the main one) in parts. The manager drives it;
// the callbacks read it.
class Upload
{
public:
    using Callback = std::function<void(Upload*)>;

    static constexpr qint32 PartSize = 0x20000;
    static constexpr qint32 SmallPartSize = 0x8000;

    // One file of the upload: in memory, cut into parts at creation, or read from disk part by part.
    struct File
    {
        // Content held in memory.
        File(qint64 id, qint32 partSize, const QByteArray& bytes, const QString& name);
        // A file on disk, opened read-only here; no parts when it cannot be opened or is no regular
        // file.
        File(qint64 id, qint32 partSize, const QString& path, const QString& name);

        bool fromDisk() const { return parts.isEmpty(); }

        qint64 id = 0;
        qint32 partSize = 0;
        qint32 partsCount = 0;
        qint32 size = 0;
        QString name;
        qint32 nextPart = 0;
        bool initialized = false;
        QList<QByteArray> parts;
        QFile file;
        QCryptographicHash md5{QCryptographicHash::Md5};
    };

    // One part sent, until it is confirmed.
    struct PartRequest
    {
        quint64 uploadId = 0;
        QSharedPointer<File> file;
        qint32 index = 0;
        AsyncOp request;
        qint32 size = 0;
        quint8 sendings = 0;
        QByteArray data;
    };

    Upload(const QSharedPointer<FileReader>& reader, Callback progress, Callback failed);

    const QSharedPointer<FileReader>& file() const { return m_reader; }
    // The reader's local id.
    qint64 id() const;
    // Bytes of the confirmed parts; never reset.
    qint64 uploadedBytes() const { return m_uploadedBytes; }
    // No part in flight and every part of every file taken.
    bool finished() const;
    // What the last failure failed with; Error::Unknown for a failure of the upload itself.
    const Error& error() const { return m_error; }
    const QList<QSharedPointer<File>>& files() const { return m_files; }

    // Makes the files from the reader; false when no usable file results.
    bool init();
    // The main file with the raw MD5 digest of its bytes.
    tl::Ptr<tl::TL_inputFile> inputFile() const;
    // The uploaded reader as the media of a message or a photo.
    tl::Ptr<tl::TLInputMedia> inputMedia() const;

private:
    friend class UploadsManager;

    static tl::Ptr<tl::TL_inputFile> inputFileOf(const File& file);

    QList<QSharedPointer<PartRequest>> m_inFlight;
    QList<QSharedPointer<PartRequest>> m_pending;
    QSharedPointer<FileReader> m_reader;
    Callback m_progress;
    Callback m_failed;
    qint32 m_currentFile = 0;
    QList<QSharedPointer<File>> m_files;
    qint64 m_uploadedBytes = 0;
    Error m_error;
};

} // namespace cvd::net
