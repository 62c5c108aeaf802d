#include "base/files/upload.h"

#include "base/files/filereader.h"
#include "tl/generated/tl.h"

#include <climits>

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

Upload::File::File(qint64 id, qint32 partSize, const QByteArray& bytes, const QString& name)
    : id(id)
    , partSize(partSize)
    , partsCount(qint32((qint64(bytes.size()) + partSize - 1) / partSize))
    , size(qint32(bytes.size()))
    , name(name)
{
    for (qint64 offset = 0; offset < bytes.size(); offset += partSize) {
        parts.append(bytes.mid(offset, partSize));
    }
}

Upload::File::File(qint64 id, qint32 partSize, const QString& path, const QString& name)
    : id(id)
    , partSize(partSize)
    , name(name)
    , file(path)
{
    if (file.open(QIODevice::ReadOnly)) {
        size = qint32(file.size());
        partsCount = qint32((file.size() + partSize - 1) / partSize);
    }
}

Upload::Upload(const QSharedPointer<FileReader>& reader, Callback progress, Callback failed)
    : m_reader(reader)
    , m_progress(std::move(progress))
    , m_failed(std::move(failed))
{}

qint64 Upload::id() const
{
    return m_reader->fileId();
}

bool Upload::finished() const
{
    if (!m_inFlight.isEmpty() || m_files.isEmpty()) {
        return false;
    }
    for (const QSharedPointer<File>& file : m_files) {
        if (file->nextPart != file->partsCount) {
            return false;
        }
    }
    return true;
}

bool Upload::init()
{
    m_currentFile = 0;
    m_files.clear();
    switch (m_reader->kind()) {
    case FileReader::Photo:
        m_files.append(
            QSharedPointer<File>::create(id(), PartSize, m_reader->prepared(), m_reader->fileName()));
        break;
    case FileReader::Audio:
        m_files.append(
            QSharedPointer<File>::create(id(), SmallPartSize, m_reader->prepared(), m_reader->fileName()));
        break;
    default:
        m_files.append(QSharedPointer<File>::create(id(), PartSize, m_reader->path(), m_reader->fileName()));
        break;
    }
    for (const QSharedPointer<File>& file : std::as_const(m_files)) {
        // Sizes travel in 32 bits.
        const bool tooLarge = file->fromDisk() && file->file.isOpen() && file->file.size() > INT_MAX;
        if (file->partsCount < 1 || tooLarge || (file->fromDisk() && !file->file.isReadable()) ||
            file->nextPart > file->partsCount) {
            m_files.clear();
            break;
        }
    }
    return !m_files.isEmpty();
}

QSharedPointer<tl::TL_inputFile> Upload::inputFileOf(const File& file)
{
    return QSharedPointer<tl::TL_inputFile>::create(file.id, file.partsCount, file.name,
                                                    tl::core::TLstring::fromBytes(file.md5.result()));
}

QSharedPointer<tl::TL_inputFile> Upload::inputFile() const
{
    return m_files.isEmpty() ? QSharedPointer<tl::TL_inputFile>() : inputFileOf(*m_files.first());
}

QSharedPointer<tl::TLInputMedia> Upload::inputMedia() const
{
    const QSharedPointer<tl::TLInputFile> file = inputFile();
    const QSharedPointer<tl::TLMessageMedia> shown = m_reader->messageMedia();
    switch (m_reader->kind()) {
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
