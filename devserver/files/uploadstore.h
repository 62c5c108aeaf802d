#pragma once

#include "devserver/countedfaults.h"
#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QStringList>

namespace tl {
class TLInputFile;
class TLInputMedia;
} // namespace tl

namespace cvd::devserver {

// The server's side of file uploads: a file opened by its init request, its parts kept as they
// arrive. Faults are data: a request of a file (its init, or one of its parts) fails with an
// error code a number of times before it is taken, or is held without an answer.
class UploadStore
{
public:
    static constexpr qint32 InitRequest = -1;

    // A file as its parts arrive. Once they hold every byte they are joined into one kept copy,
    // which the downloads and the checks read.
    class File
    {
    public:
        qint32 totalSize = 0;
        qint32 partSize = 0;

        // A part sent again replaces the one before.
        void savePart(qint32 part, const QByteArray& bytes);
        // The parts joined in order: the kept copy once the file is whole.
        QByteArray bytes() const;
        qint32 partCount() const { return qint32(m_partSizes.size()); }
        bool isComplete() const { return m_whole; }

    private:
        qint64 offsetOf(qint32 part) const;
        // Back into parts, for a part that changes a whole file.
        void split();

        // The parts' bytes until the file is whole.
        QMap<qint32, QByteArray> m_parts;
        QMap<qint32, qint32> m_partSizes;
        qint64 m_received = 0;
        bool m_whole = false;
        QByteArray m_bytes;
    };

    // What the server says of a file a client names as uploaded: Result when it was uploaded whole
    // in that many parts and the checksum is the raw MD5 digest of its bytes, else an error.
    DevServer::Reply check(const tl::Ptr<tl::TLInputFile>& file) const;
    // The same for every uploaded file of the media; Result for media of no uploaded file.
    DevServer::Reply checkMedia(const tl::Ptr<tl::TLInputMedia>& media) const;
    // Sent messages with media are answered with the reply when their files check out, with the
    // error of the check otherwise ("checked <file id>" or "refused <file id>" in the events).
    void checkSentMessages(FixtureTable* fixtures, tl::Ptr<tl::core::CVLObject> reply);

    // Answers the init and part requests of the table.
    explicit UploadStore(FixtureTable* fixtures);

    // The part (or InitRequest) of the file fails with the error code the given number of times.
    void fail(qint64 fileId, qint32 part, qint32 errorCode, int times = 1);
    // The part (or InitRequest) of the file is never answered, so its upload keeps running.
    void hold(qint64 fileId, qint32 part);
    // Requests of a held part (or InitRequest) are answered again from now on.
    void release(qint64 fileId, qint32 part);

    const QMap<qint64, File>& files() const { return m_files; }
    // "init <id>" and "part <id> <n>" in the order the requests were taken; failed ones are
    // written "failed init <id>" and "failed part <id> <n>", held ones "held init <id>" and
    // "held part <id> <n>".
    const QStringList& events() const { return m_events; }

private:
    static QList<tl::Ptr<tl::TLInputFile>> uploadedFiles(const tl::Ptr<tl::TLInputMedia>& media);
    DevServer::Reply takeFault(qint64 fileId, qint32 part, const QString& event);

    QMap<qint64, File> m_files;
    CountedFaults<QPair<qint64, qint32>> m_faults;
    QSet<QPair<qint64, qint32>> m_held;
    QStringList m_events;
};

} // namespace cvd::devserver
