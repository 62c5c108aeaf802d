#include "base/files/upload.h"

#include "base/files/filereader.h"
#include "tl/generated/tl.h"

namespace cvd::net {

namespace {

const QString DefaultMimeType = QStringLiteral("application/octet-stream");

QSharedPointer<tl::TLInputMedia> documentMedia(const QSharedPointer<tl::TLInputFile>& file,
                                               const QSharedPointer<tl::TLMessageMedia>& shown)
{
    auto media = QSharedPointer<tl::TL_inputMediaUploadedDocument>::create();
    media->file = file;
    media->mimeType = DefaultMimeType;
    media->doctype = QSharedPointer<tl::TL_documentTypeFile>::create();
    const auto* messageMedia = shown->asMessageMediaDocument();
    const auto* document =
        messageMedia && messageMedia->document ? messageMedia->document->asDocument() : nullptr;
    if (document != nullptr) {
        media->mimeType = document->mimeType;
        media->attributes = document->attributes;
        if (document->doctype) {
            media->doctype = document->doctype;
        }
    }
    return media;
}

QSharedPointer<tl::TLInputMedia> audioMedia(const QSharedPointer<tl::TLInputFile>& file,
                                            const QSharedPointer<tl::TLMessageMedia>& shown)
{
    auto media = QSharedPointer<tl::TL_inputMediaUploadedAudio>::create();
    media->file = file;
    media->mimeType = DefaultMimeType;
    const auto* messageMedia = shown->asMessageMediaAudio();
    const auto* audio = messageMedia && messageMedia->audio ? messageMedia->audio->asAudio() : nullptr;
    if (audio != nullptr) {
        media->duration = audio->duration;
        media->mimeType = audio->mimeType;
    }
    return media;
}

} // namespace

Upload::Upload(const QSharedPointer<FileReader>& file, Callback progress, Callback failed)
    : m_file(file)
    , m_onProgress(std::move(progress))
    , m_onFailed(std::move(failed))
{
    reset();
}

void Upload::reset()
{
    m_size = m_file->size();
    // An empty file still goes as one empty part.
    m_partCount = qint32(qMax<qint64>(1, (m_size + PartSize - 1) / PartSize));
    m_nextPart = 0;
    m_savedParts = 0;
    m_savedBytes = 0;
    m_started = false;
    m_failed = false;
    m_error = Error();
    m_md5.reset();
    m_checksum.clear();
    for (AsyncOp& request : m_requests) {
        request.cancel();
    }
    m_requests.clear();
}

qint32 Upload::partLength(qint32 part) const
{
    return qint32(qMin<qint64>(PartSize, m_size - qint64(part) * PartSize));
}

qint64 Upload::fileId() const
{
    return m_file->fileId();
}

bool Upload::isComplete() const
{
    return !m_failed && m_savedParts == m_partCount;
}

QSharedPointer<tl::TLInputFile> Upload::inputFile() const
{
    return QSharedPointer<tl::TL_inputFile>::create(fileId(), m_partCount, m_file->fileName(),
                                                    QString::fromLatin1(m_checksum));
}

QSharedPointer<tl::TLInputMedia> Upload::inputMedia() const
{
    const QSharedPointer<tl::TLInputFile> file = inputFile();
    const QSharedPointer<tl::TLMessageMedia> shown = m_file->messageMedia();
    switch (m_file->kind()) {
    case FileReader::Photo:
        return QSharedPointer<tl::TL_inputMediaUploadedPhotoExt>::create(
            file, QString(), QSharedPointer<tl::TL_inputGeoPointEmpty>::create());
    case FileReader::Audio:
        return audioMedia(file, shown);
    default:
        return documentMedia(file, shown);
    }
}

} // namespace cvd::net
