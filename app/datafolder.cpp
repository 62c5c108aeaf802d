#include "app/datafolder.h"

#include <QDir>
#include <QStandardPaths>

namespace cvd {

namespace {

bool isInBuildTree(const QString& programFolder)
{
    const QString buildRoot = QDir::cleanPath(QStringLiteral(CVD_BUILD_ROOT));
    const QString folder = QDir::cleanPath(programFolder);
    return folder == buildRoot || folder.startsWith(buildRoot + QLatin1Char('/'));
}

} // namespace

QString installRootOf(const QString& programFolder)
{
    QDir folder(programFolder);
    folder.cdUp();
    return QDir::toNativeSeparators(folder.absolutePath());
}

QString dataFolderFor(const QString& programFolder)
{
    const QString given = qEnvironmentVariable(DataFolderVariable);
    if (!given.isEmpty()) {
        return QDir::toNativeSeparators(QDir::cleanPath(QDir(given).absolutePath()));
    }
    if (isInBuildTree(programFolder)) {
        return QDir::toNativeSeparators(
            QDir::cleanPath(installRootOf(programFolder) + QDir::separator() + QStringLiteral("data")));
    }
    return QDir::toNativeSeparators(QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Corvani")));
}

} // namespace cvd
