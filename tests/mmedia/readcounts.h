#pragma once

#include <QFile>
#include <QString>

// The bytes the calling thread, or the whole process, has read through the system so far, from
// files, pipes and the event loop's wakeups alike; -1 when the system does not tell.
inline qint64 bytesRead(const char* counts = "/proc/thread-self/io")
{
    QFile io(QString::fromLatin1(counts));
    if (!io.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) {
            return line.mid(6).trimmed().toLongLong();
        }
    }
    return -1;
}
