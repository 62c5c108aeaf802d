#pragma once

#include <QString>

class QFile;

namespace cvd {

struct FileNameParts
{
    QString base;
    QString extension;
};

// folder/base_yyyy-MM-dd_hh-mm-ss.extension with the local time of the given epoch seconds.
QString timestampedFilePath(const QString& folder, const QString& baseName, const QString& extension,
                            qint64 time);

// The first free one of folder/base.ext, folder/base (1).ext .. folder/base (199).ext; empty when all
// are taken. An empty extension adds no dot.
QString uniqueFilePath(const QString& folder, const QString& baseName, const QString& extension);

// Splits at the last dot unless it is the first or the last character.
FileNameParts splitFileName(const QString& fileName);

// The size of every file under the folder, -1 when the folder does not exist.
qint64 directorySize(const QString& folder);

// The path names a regular file, through any symbolic links: no folder, FIFO, socket or device,
// which a read could wait on for ever.
bool isRegularFile(const QString& path);
// Opens the file of its name read-only when it is a regular file when it is opened, whatever the
// path named before: a FIFO or device found there is not waited on. False, and closed, otherwise.
bool openRegularFile(QFile& file);

} // namespace cvd
