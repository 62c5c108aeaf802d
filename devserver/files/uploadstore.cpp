/*
 * Takes file uploads from two request handlers, one that opens a file and one that saves its
 * parts, and later judges whether a file named by a client was uploaded properly. Both handlers
 * ask takeFault first, so a failed or held request changes no file. An init must be taken before
 * the parts of its file, and check accepts the file only once its parts add up to the announced
 * size. The media checks collect the files a message names and put each through check.
 */
#include "devserver/files/uploadstore.h"

#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/messages.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

#include <QCryptographicHash>

namespace cvd::devserver {

// Keeps the part sizes for the whole life of the file, while the bytes live either in m_parts or,
// once whole, in m_bytes. The sizes let a part be found again inside the joined copy.
void UploadStore::File::savePart(qint32 part, const QByteArray& bytes)
{
    const auto known = m_partSizes.constFind(part);
    // A repeat of the same size is overwritten in place, since no offset moves and the file stays
    // whole.
    if (m_whole && known != m_partSizes.constEnd() && *known == bytes.size()) {
        m_bytes.replace(offsetOf(part), bytes.size(), bytes);
        return;
    }
    // A new part or a changed size would shift the bytes behind it, so the joined copy goes back
    // into parts before the sizes are touched; split relies on the old sizes.
    if (m_whole) {
        split();
    }
    // Only the difference counts when a part comes again: with 10 bytes received, resending a
    // 4-byte part as 3 bytes gives 10 + 3 - 4 = 9.
    m_received += bytes.size() - (known != m_partSizes.constEnd() ? *known : 0);
    m_parts.insert(part, bytes);
    m_partSizes.insert(part, qint32(bytes.size()));
    if (m_received != totalSize) {
        return;
    }
    m_bytes.reserve(totalSize);
    // The map iterates by part number, so parts that arrived as 2, 0, 1 are still joined as 0, 1,
    // 2.
    for (const QByteArray& saved : std::as_const(m_parts)) {
        m_bytes += saved;
    }
    m_parts.clear();
    m_whole = true;
}

// For an unfinished file this joins what has arrived so far, with no gap left for a part still to
// come.
QByteArray UploadStore::File::bytes() const
{
    if (m_whole) {
        return m_bytes;
    }
    QByteArray all;
    for (const QByteArray& part : m_parts) {
        all += part;
    }
    return all;
}

// Sums the recorded sizes of the earlier parts instead of multiplying by partSize: with sizes 4, 4
// and 2, part 2 starts at 8.
qint64 UploadStore::File::offsetOf(qint32 part) const
{
    qint64 offset = 0;
    for (auto it = m_partSizes.constBegin(); it != m_partSizes.constEnd() && it.key() < part; ++it) {
        offset += it.value();
    }
    return offset;
}

// Cuts m_bytes at the recorded sizes, and drops it only after every part has its own copy.
// m_received and m_partSizes stay as they are, so savePart can go on counting from them.
void UploadStore::File::split()
{
    qint64 offset = 0;
    for (auto it = m_partSizes.constBegin(); it != m_partSizes.constEnd(); ++it) {
        m_parts.insert(it.key(), m_bytes.mid(offset, it.value()));
        offset += it.value();
    }
    m_bytes = QByteArray();
    m_whole = false;
}

// The handlers capture this, so the store has to stay alive and in place as long as the table may
// call them.
UploadStore::UploadStore(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::storage::TLPInitUpload::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::storage::TLPInitUpload>(call);
        const qint64 id = request.fileId.value;
        const QString event = QStringLiteral("init %1").arg(id);
        if (DevServer::Reply fault = takeFault(id, InitRequest, event);
            fault.kind != DevServer::Reply::Result) {
            return fault;
        }
        File& file = m_files[id];
        // A second init of the same id starts over: parts and sizes saved before are dropped, and
        // a file that was whole is no longer complete.
        file = File();
        file.totalSize = request.totalSize.value;
        file.partSize = request.partSize.value;
        return done();
    });
    fixtures->setHandler(tl::storage::TLPSaveFilePart::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::storage::TLPSaveFilePart>(call);
        const qint64 id = request.fileId.value;
        const qint32 part = request.filePart.value;
        const QString event = QStringLiteral("part %1 %2").arg(id).arg(part);
        if (DevServer::Reply fault = takeFault(id, part, event); fault.kind != DevServer::Reply::Result) {
            return fault;
        }
        // Looked up with contains because operator[] would create an empty file for an id that was
        // never opened.
        if (!m_files.contains(id)) {
            return refused(tl::TL_errorBadRequestUploadNotInitialized::TypeId);
        }
        m_files[id].savePart(part, request.bytes.toByteArray());
        return done();
    });
}

// Goes from the cheap tests to the digest. A null file, another kind of input file, an unknown id
// and an upload still missing bytes all get the same "not initialized" error.
DevServer::Reply UploadStore::check(const tl::Ptr<tl::TLInputFile>& file) const
{
    const auto* uploaded = file ? file->asInputFile() : nullptr;
    const auto found = uploaded ? m_files.constFind(uploaded->id.value) : m_files.constEnd();
    if (found == m_files.constEnd() || !found->isComplete()) {
        return refused(tl::TL_errorBadRequestUploadNotInitialized::TypeId);
    }
    // Rounds up so that a short last part counts: 10 bytes in parts of 4 give (10 + 4 - 1) / 4 =
    // 3. The sum is made in 64 bits so that a total near the 32-bit limit doesn't overflow.
    const qint32 parts = qint32((qint64(found->totalSize) + found->partSize - 1) / found->partSize);
    // Both the count the client claims and the count of parts kept must match; a file sent whole
    // but cut into other part sizes can fail here.
    if (uploaded->parts.value != parts || found->partCount() != parts) {
        return refused(tl::TL_errorBadRequestMissingParts::TypeId);
    }
    if (uploaded->md5Checksum.toByteArray() !=
        QCryptographicHash::hash(found->bytes(), QCryptographicHash::Md5)) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    return done();
}

// Media of other kinds, and null media, give an empty list, which checkMedia then passes.
QList<tl::Ptr<tl::TLInputFile>> UploadStore::uploadedFiles(const tl::Ptr<tl::TLInputMedia>& media)
{
    QList<tl::Ptr<tl::TLInputFile>> files;
    if (!media) {
        return files;
    }
    if (const auto* photo = media->asInputMediaUploadedPhotoExt()) {
        files.append(photo->file);
    } else if (const auto* document = media->asInputMediaUploadedDocument()) {
        files.append(document->file);
    } else if (const auto* thumbed = media->asInputMediaUploadedThumbDocument()) {
        files << thumbed->file << thumbed->thumb;
    } else if (const auto* audio = media->asInputMediaUploadedAudio()) {
        files.append(audio->file);
    } else if (const auto* gallery = media->asInputMediaUploadedPhotoGallery()) {
        files = gallery->files;
    }
    return files;
}

// Stops at the first refused file, so its error is the one reported.
DevServer::Reply UploadStore::checkMedia(const tl::Ptr<tl::TLInputMedia>& media) const
{
    for (const tl::Ptr<tl::TLInputFile>& file : uploadedFiles(media)) {
        if (DevServer::Reply verdict = check(file); verdict.kind != DevServer::Reply::Result) {
            return verdict;
        }
    }
    return done();
}

// Takes the place of whatever the table answered to send requests before. A message without media
// gets the reply and leaves no event.
void UploadStore::checkSentMessages(FixtureTable* fixtures, tl::Ptr<tl::core::CVLObject> reply)
{
    fixtures->setHandler(tl::messages::TLPSendMessage::TypeId, [this, reply](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPSendMessage>(call);
        const auto* content = request.content ? request.content->asInputMessageContentMedia() : nullptr;
        if (content == nullptr) {
            return DevServer::Reply::result(reply);
        }
        DevServer::Reply verdict = checkMedia(content->media);
        const bool good = verdict.kind == DevServer::Reply::Result;
        // The verdict covers the message as a whole: when only the thumbnail of a document is bad,
        // the document's file is written down as refused too. A file that isn't a plain input file
        // is written with id 0.
        for (const tl::Ptr<tl::TLInputFile>& file : uploadedFiles(content->media)) {
            const auto* named = file ? file->asInputFile() : nullptr;
            const QString event = good ? QStringLiteral("checked %1") : QStringLiteral("refused %1");
            m_events.append(event.arg(named ? named->id.value : 0));
        }
        return good ? DevServer::Reply::result(reply) : verdict;
    });
}

void UploadStore::hold(qint64 fileId, qint32 part)
{
    m_held.insert({fileId, part});
}

// Requests that came while the part was held stay unanswered, as none of them is remembered; the
// client has to send again.
void UploadStore::release(qint64 fileId, qint32 part)
{
    m_held.remove({fileId, part});
}

void UploadStore::fail(qint64 fileId, qint32 part, qint32 errorCode, int times)
{
    m_faults.set({fileId, part}, errorCode, times);
}

// A reply of kind Result means there is no fault and the caller goes on with the request. Holds
// are looked at first, so a held request uses up none of the failures counted for it.
DevServer::Reply UploadStore::takeFault(qint64 fileId, qint32 part, const QString& event)
{
    if (m_held.contains({fileId, part})) {
        m_events.append(QStringLiteral("held ") + event);
        return DevServer::Reply::silence();
    }
    return m_faults.take({fileId, part}, event, m_events);
}

} // namespace cvd::devserver
