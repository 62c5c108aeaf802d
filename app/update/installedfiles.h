#pragma once

#include "app/update/updateinfo.h"

#include <QList>
#include <QString>

namespace cvd::autoupdate {

struct InstalledFiles
{
    bool rootExists = false;
    QList<UpdateFile> files;
};

// Every plain file below the program folder with its hash, size and permissions; the backups of
// an earlier installation (".cvbak" and nine digits in the name) are deleted and not listed.
// Reads and hashes every file, so it runs on a worker thread.
InstalledFiles scanInstalledFiles(const QString& binPath);

} // namespace cvd::autoupdate
