#pragma once

#include "devserver/fixturetable.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>

namespace cvd::devserver {

class UploadStore;

// The server's side of downloads: the file request answered in parts from the files uploaded to
// the store and those added by the test, for the access hash the server gives each file.
// Misbehaviours are data, per file and part number (offset / limit).
class FileServer
{
public:
    enum class Fault
    {
        // The part cut short by its last bytes.
        ShortPart,
        // The part with bytes past it, beyond what was asked or past the end of the file.
        LongPart,
        // No bytes.
        Empty,
        // The error code given.
        Error,
        // No answer.
        Silence,
    };

    FileServer(FixtureTable* fixtures, const UploadStore* uploads);

    void add(qint64 fileId, const QByteArray& bytes);
    // A file without end: every part asked is answered whole.
    void addEndless(qint64 fileId) { m_endless.insert(fileId); }
    // What the downloads of the file are served from: the bytes added, or the uploaded file's one
    // kept copy once it is whole; empty for a file of neither.
    QByteArray bytesOf(qint64 fileId) const;
    // The access hash a download of the file must carry.
    static qint64 accessHash(qint64 fileId);
    // The part of the file misbehaves the given number of times.
    void misbehave(qint64 fileId, qint32 part, Fault fault, int times = 1, qint32 errorCode = 0);

    // "get <id> <offset>" for each request answered, "<fault> <id> <offset>" for those that
    // misbehaved ("short", "long", "empty", "error", "silence"), "refused <id>" for unknown files
    // and wrong hashes.
    const QStringList& events() const { return m_events; }

private:
    struct Misbehaviour
    {
        Fault fault = Fault::Empty;
        int times = 0;
        qint32 errorCode = 0;
    };

    DevServer::Reply answer(const DevServer::Call& call);

    const UploadStore* m_uploads;
    QMap<qint64, QByteArray> m_files;
    QSet<qint64> m_endless;
    QMap<QPair<qint64, qint32>, Misbehaviour> m_faults;
    QStringList m_events;
};

} // namespace cvd::devserver
