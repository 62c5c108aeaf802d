/*
 * Answers download requests from three sources: bytes added directly, finished uploads in the
 * store, and endless files made up on the spot. A request is first checked for a known file and
 * the right access hash, then cut to its part, then passed through the faults planned for that
 * part. Each request leaves one line in the event list, including those that get no answer.
 */
#include "devserver/files/fileserver.h"

#include "devserver/files/uploadstore.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

namespace {

const char* faultName(FileServer::Fault fault)
{
    switch (fault) {
    case FileServer::Fault::ShortPart:
        return "short";
    case FileServer::Fault::LongPart:
        return "long";
    case FileServer::Fault::Empty:
        return "empty";
    case FileServer::Fault::Error:
        return "error";
    case FileServer::Fault::Silence:
        return "silence";
    }
    return "";
}

DevServer::Reply filePart(const QByteArray& bytes)
{
    auto file = tl::Ptr<tl::storage::TL_file>::create();
    file->type = tl::Ptr<tl::storage::TL_fileTypePartial>::create();
    file->bytes = tl::core::TLstring::fromBytes(bytes);
    return DevServer::Reply::result(file);
}

} // namespace

// The handler captures this object, and the store is read at each request, so both must outlive
// the requests made through the table.
FileServer::FileServer(FixtureTable* fixtures, const UploadStore* uploads)
    : m_uploads(uploads)
{
    fixtures->setHandler(tl::storage::TLPGetFile::TypeId,
                         [this](const DevServer::Call& call) { return answer(call); });
}

void FileServer::add(qint64 fileId, const QByteArray& bytes)
{
    m_files.insert(fileId, bytes);
}

// Added bytes win over an upload with the same id. An unfinished upload gives nothing, just as an
// unknown id does, so answer() tests separately whether the file is known.
QByteArray FileServer::bytesOf(qint64 fileId) const
{
    if (const auto added = m_files.constFind(fileId); added != m_files.constEnd()) {
        return *added;
    }
    const auto uploaded = m_uploads->files().constFind(fileId);
    return uploaded != m_uploads->files().constEnd() && uploaded->isComplete() ? uploaded->bytes()
                                                                               : QByteArray();
}

// The hash follows from the id alone, so whoever builds a file location can compute it without
// asking a FileServer object.
qint64 FileServer::accessHash(qint64 fileId)
{
    return fileId ^ 0x5a17c0ffee15bad5;
}

// A second call for the same file and part replaces the first one, together with its remaining
// count.
void FileServer::misbehave(qint64 fileId, qint32 part, Fault fault, int times, qint32 errorCode)
{
    m_faults.insert({fileId, part}, {fault, times, errorCode});
}

DevServer::Reply FileServer::answer(const DevServer::Call& call)
{
    const auto request = readRequest<tl::storage::TLPGetFile>(call);
    const auto* location = request.location ? request.location->asInputFileLocation() : nullptr;
    const qint64 id = location ? location->fileId.value : 0;
    const qint32 offset = request.offset.value;
    const qint32 limit = request.limit.value;
    const bool endless = m_endless.contains(id);
    const QByteArray bytes = bytesOf(id);
    const auto uploaded = m_uploads->files().constFind(id);
    const bool known = endless || m_files.contains(id) ||
                       (uploaded != m_uploads->files().constEnd() && uploaded->isComplete());
    if (!known || location->accessHash.value != accessHash(id)) {
        m_events.append(QStringLiteral("refused %1").arg(id));
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    if (endless) {
        m_events.append(QStringLiteral("get %1 %2").arg(id).arg(offset));
        // Each byte holds the part number, cut to 8 bits, so parts can be told apart: offset 1024
        // with limit 512 gives 512 bytes of value 2. Endless files return here and never reach the
        // planned faults.
        return filePart(QByteArray(qMax(limit, 0), char(offset / qMax(limit, 1))));
    }
    // The last part may be short: of 1000 bytes, offset 512 with limit 512 gives 488. At or past
    // the end the part is empty, which is not a refusal.
    QByteArray part = offset >= 0 && offset < bytes.size() ? bytes.mid(offset, limit) : QByteArray();
    // The part number depends on the limit asked: offset 1024 is part 2 at a limit of 512 but part
    // 1 at 1024. A limit of 0 or less matches no fault.
    const auto fault = limit > 0 ? m_faults.find({id, offset / limit}) : m_faults.end();
    if (fault == m_faults.end() || fault->times <= 0) {
        m_events.append(QStringLiteral("get %1 %2").arg(id).arg(offset));
        return filePart(part);
    }
    // The iterator points into the map, so this lowers the stored count; at 0 the part is answered
    // normally again.
    --fault->times;
    m_events.append(
        QStringLiteral("%1 %2 %3").arg(QLatin1String(faultName(fault->fault))).arg(id).arg(offset));
    switch (fault->fault) {
    case Fault::ShortPart:
        // A part of 100 bytes or fewer becomes empty.
        part.chop(qMin<qsizetype>(part.size(), 100));
        return filePart(part);
    case Fault::LongPart:
        return filePart(part + QByteArray(100, '\x7f'));
    case Fault::Empty:
        return filePart(QByteArray());
    case Fault::Error:
        return DevServer::Reply::error(FixtureTable::errorObject(fault->errorCode));
    case Fault::Silence:
        return DevServer::Reply::silence();
    }
    return filePart(part);
}

} // namespace cvd::devserver
