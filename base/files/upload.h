#pragma once

#include "core/asyncop.h"
#include "core/error.h"

#include <QCryptographicHash>
#include <QList>
#include <QSharedPointer>

#include <functional>

namespace tl {
class TLInputFile;
class TLInputMedia;
} // namespace tl

namespace cvd::net {

class FileReader;
class UploadsManager;

// One file on its way to the server in parts. The manager drives it; the callbacks read it.
class Upload
{
public:
    using Callback = std::function<void(Upload*)>;

    static constexpr qint32 PartSize = 0x20000;

    Upload(const QSharedPointer<FileReader>& file, Callback progress, Callback failed);

    const QSharedPointer<FileReader>& file() const { return m_file; }
    qint64 fileId() const;
    // No part in flight and every part saved.
    bool isComplete() const;
    bool isFailed() const { return m_failed; }
    // What the failed upload failed with; Error::Unknown for a failure of its own file.
    const Error& error() const { return m_error; }
    // Bytes saved so far.
    qint64 progress() const { return m_savedBytes; }
    qint32 partCount() const { return m_partCount; }
    // The saved parts with the MD5 of the data.
    QSharedPointer<tl::TLInputFile> inputFile() const;
    // The uploaded file as the media of a message or a photo.
    QSharedPointer<tl::TLInputMedia> inputMedia() const;

private:
    friend class UploadsManager;

    // Back to the start, nothing sent.
    void reset();
    qint32 partLength(qint32 part) const;

    QSharedPointer<FileReader> m_file;
    Callback m_onProgress;
    Callback m_onFailed;
    qint64 m_size = 0;
    qint32 m_partCount = 0;
    qint32 m_nextPart = 0;
    qint32 m_savedParts = 0;
    qint64 m_savedBytes = 0;
    bool m_started = false;
    bool m_failed = false;
    Error m_error;
    QCryptographicHash m_md5{QCryptographicHash::Md5};
    QByteArray m_checksum;
    QList<AsyncOp> m_requests;
};

} // namespace cvd::net
