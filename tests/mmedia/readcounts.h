#pragma once

#include <QFile>
#include <QString>

// The bytes the calling thread, or the whole process, has read through the system so far, from
// files, pipes and the event loop's wakeups alike, less what these calls read themselves on the
// calling thread; -1 when the system does not tell.
inline qint64 bytesRead(const char* counts = "/proc/thread-self/io")
{
    thread_local qint64 ownReads = 0;
    QFile io(QString::fromLatin1(counts));
    if (!io.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = io.readAll();
    const qint64 own = ownReads;
    ownReads += text.size();
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("rchar:")) {
            return line.mid(6).trimmed().toLongLong() - own;
        }
    }
    return -1;
}

// Writes the bytes, then grows the file to size bytes with a hole, which costs no disk: a large
// file whose reads the counts above can tell.
inline bool writePadded(const QString& path, const QByteArray& bytes, qint64 size)
{
    QFile padded(path);
    return padded.open(QIODevice::WriteOnly) && padded.write(bytes) == bytes.size() && padded.resize(size);
}
