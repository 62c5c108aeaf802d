#include "core/fileutils.h"

#include "core/datetimeutils.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace cvd {

namespace {

constexpr int UniqueNameTries = 200;

} // namespace

QString timestampedFilePath(const QString& folder, const QString& baseName, const QString& extension,
                            qint64 time)
{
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
    if (dot <= 0 || dot == fileName.size() - 1) {
        return {fileName, QString()};
    }
    return {fileName.left(dot), fileName.mid(dot + 1)};
}

qint64 directorySize(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) {
        return -1;
    }
    qint64 size = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        size += it.fileInfo().size();
    }
    return size;
}

} // namespace cvd
