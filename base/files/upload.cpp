#include "base/files/upload.h"

#include "base/files/filereader.h"
#include "core/fileutils.h"
#include "tl/generated/tl.h"

#include <climits>

namespace cvd::net {

namespace {

tl::Ptr<tl::TLInputGeoPoint> inputGeoPoint(const tl::Ptr<tl::TLGeoPoint>& geo)
{
    if (const auto* point = geo ? geo->asGeoPoint() : nullptr) {
        return tl::Ptr<tl::TL_inputGeoPoint>::create(point->latitude, point->longitude);
    }
    return tl::Ptr<tl::TL_inputGeoPointEmpty>::create();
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
    // The path may name something else since the file was prepared: only a regular file is read.
    if (openRegularFile(file)) {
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
    return m_reader->localId();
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
        m_files.append(QSharedPointer<File>::create(id(), PartSize, m_reader->bytes(), m_reader->fileName()));
        break;
    case FileReader::Audio:
    case FileReader::LongText:
        m_files.append(
            QSharedPointer<File>::create(id(), SmallPartSize, m_reader->bytes(), m_reader->fileName()));
        break;
    default:
        m_files.append(QSharedPointer<File>::create(id(), PartSize, m_reader->path(), m_reader->fileName()));
        if (!m_reader->thumbnailBytes().isEmpty()) {
            m_files.append(QSharedPointer<File>::create(m_reader->thumbnailId(), SmallPartSize,
                                                        m_reader->thumbnailBytes(), QString()));
        }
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

tl::Ptr<tl::TL_inputFile> Upload::inputFileOf(const File& file)
{
    return tl::Ptr<tl::TL_inputFile>::create(file.id, file.partsCount, file.name,
                                             tl::core::TLstring::fromBytes(file.md5.result()));
}

tl::Ptr<tl::TL_inputFile> Upload::inputFile() const
{
    return m_files.isEmpty() ? tl::Ptr<tl::TL_inputFile>() : inputFileOf(*m_files.first());
}

tl::Ptr<tl::TLInputMedia> Upload::inputMedia() const
{
    const tl::Ptr<tl::TLInputFile> file = inputFile();
    const FileReader& reader = *m_reader;
    const tl::Ptr<tl::TLPhoto> shownPhoto = reader.photo();
    const auto* photo = shownPhoto ? shownPhoto->asPhoto() : nullptr;
    if (reader.kind() == FileReader::Photo && photo != nullptr) {
        return tl::Ptr<tl::TL_inputMediaUploadedPhotoExt>::create(file, photo->caption,
                                                                  inputGeoPoint(reader.geo()));
    }
    if (reader.kind() == FileReader::Audio) {
        const tl::Ptr<tl::TL_audio> audio = reader.audio();
        auto media = tl::Ptr<tl::TL_inputMediaUploadedAudio>::create();
        media->file = file;
        media->duration = audio ? qint32(audio->duration) : 0;
        media->mimeType = reader.mimeType();
        return media;
    }
    if (!reader.thumbnailBytes().isEmpty() && m_files.size() > 1) {
        auto media = tl::Ptr<tl::TL_inputMediaUploadedThumbDocument>::create();
        media->file = file;
        media->thumb = inputFileOf(*m_files.last());
        media->mimeType = reader.mimeType();
        media->attributes.append(reader.attributes());
        media->doctype = reader.documentTypeObject();
        return media;
    }
    auto media = tl::Ptr<tl::TL_inputMediaUploadedDocument>::create();
    media->file = file;
    media->mimeType = reader.mimeType();
    media->doctype = reader.documentTypeObject();
    media->attributes.append(reader.attributes());
    return media;
}

} // namespace cvd::net
