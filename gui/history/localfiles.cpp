/*
 * Filters URLs down to local file paths by asking the file system; a symbolic link to a file
 * passes, as QFileInfo::isFile follows it.
 */
#include "gui/history/localfiles.h"

#include <QFileInfo>

namespace cvd::gui {

QStringList localRegularFiles(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isFile()) {
            paths.append(path);
        }
    }
    return paths;
}

} // namespace cvd::gui
