/*
 * Lists the program folder in the same form as the manifest's entries, so that the two can be
 * compared field by field, and clears old backups on the way.
 */
#include "app/update/installedfiles.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace cvd::autoupdate {

InstalledFiles scanInstalledFiles(const QString& binPath)
{
    InstalledFiles result;
    const QFileInfo root(binPath);
    result.rootExists = root.isDir();
    if (!result.rootExists) {
        return result;
    }
    const QString rootPath = root.canonicalFilePath();
    static const QRegularExpression backup(QStringLiteral(".cvbak\\d\\d\\d\\d\\d\\d\\d\\d\\d"));
    QDirIterator it(rootPath, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.nextFileInfo());
        if (backup.match(info.fileName()).hasMatch()) {
            QFile::remove(info.filePath());
            continue;
        }
        UpdateFile file;
        file.name = info.fileName();
        // Both paths are canonical, so cutting off the root's length leaves the relative folder.
        // With root "/opt/app/bin" (12 characters), "/opt/app/bin/plugins/a.so" gives "/plugins/",
        // and a file directly in the root gives "/".
        file.path = (QFileInfo(info.canonicalFilePath()).path() + u'/').mid(rootPath.size());
        file.checksum = fileSha256Hex(info.filePath());
        file.size = info.size();
        file.permissions = int(info.permissions());
        result.files.prepend(file);
    }
    return result;
}

} // namespace cvd::autoupdate
