/*
 * Makes paths for new files, takes file names apart, adds up folder sizes and opens files for
 * reading. The path builders only return text and create nothing; uniqueFilePath is the one that
 * looks at the disk. openRegularFile tests the descriptor it has already opened, whereas
 * isRegularFile asks about a path.
 */
#include "core/fileutils.h"

#include "core/datetimeutils.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cvd {

namespace {

constexpr int UniqueNameTries = 200;

} // namespace

QString timestampedFilePath(const QString& folder, const QString& baseName, const QString& extension,
                            qint64 time)
{
    // The stamp ends in the dot, so the extension is passed without one.
    const QString stamp = formatDateTimeEnglish(QDateTime::fromSecsSinceEpoch(time, Qt::LocalTime),
                                                QStringLiteral("_yyyy-MM-dd_hh-mm-ss."));
    return folder + QDir::separator() + baseName + stamp + extension;
}

QString uniqueFilePath(const QString& folder, const QString& baseName, const QString& extension)
{
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    for (int i = 0; i < UniqueNameTries; ++i) {
        const QString name = i == 0 ? baseName : baseName + QStringLiteral(" (%0)").arg(i);
        const QString path = folder + QDir::separator() + name + suffix;
        if (!QFileInfo::exists(path)) {
            return path;
        }
    }
    return {};
}

FileNameParts splitFileName(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives "a.tar" and "gz"; ".profile" and "name." stay whole with an empty
    // extension.
    if (dot <= 0 || dot == fileName.size() - 1) {
        return {fileName, QString()};
    }
    return {fileName.left(dot), fileName.mid(dot + 1)};
}

qint64 directorySize(const QString& folder)
{
    // A path that names a file gives -1 too; an existing empty folder gives 0.
    if (!QFileInfo(folder).isDir()) {
        return -1;
    }
    qint64 size = 0;
    // Links are neither counted nor followed, so the walk stays inside the folder.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        size += it.fileInfo().size();
    }
    return size;
}

bool isRegularFile(const QString& path)
{
    struct stat status = {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

bool openRegularFile(QFile& file)
{
    if (file.isOpen() || file.fileName().isEmpty()) {
        return false;
    }
    // Without O_NONBLOCK the open itself waits for a FIFO's writer.
    const int fd =
        ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status = {};
    const int flags = ::fcntl(fd, F_GETFL);
    // The open descriptor is tested, so a path replaced meanwhile can't change the answer.
    // O_NONBLOCK is taken off again before QFile gets the descriptor; after a successful open
    // QFile closes it.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace cvd
