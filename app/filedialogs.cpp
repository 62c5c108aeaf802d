// The file dialogs of the application object and their start folders.
#include "app/filedialogs.h"

#include "app/cvapp.h"
#include "core/globalconfig.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace cvd {

namespace {

// False for an empty path, a missing one and one that names a file, so a remembered folder that
// has since been deleted makes both callers fall back.
bool isExistingFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

} // namespace

QString lastOpenDirectory()
{
    const QString& folder = config::lastOpenFolder();
    return isExistingFolder(folder) ? folder : QDir::homePath();
}

QString lastSaveDirectory()
{
    const QString& folder = config::lastSaveFolder();
    return isExistingFolder(folder) ? folder : productDownloadsDirectory();
}

QString productDownloadsDirectory()
{
    // With downloads in "/home/u/Downloads" this gives "/home/u/Downloads/Corvani"; mkpath also
    // makes missing parents.
    const QString folder = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/Corvani"));
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) {
        return folder;
    }
    return QDir::homePath();
}

// Blocks in the dialog's own event loop, so the callback runs before this returns. A cancelled
// dialog neither calls it nor changes the remembered folder.
void CVApp::selectFiles(const QString& filter, std::function<void(const QStringList&)> callback,
                        const QString& title)
{
    QFileDialog dialog(activeWindow(), title.isEmpty() ? tr("Select files") : title, lastOpenDirectory(),
                       filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() == QDialog::Accepted && callback) {
        // Stored before the callback runs, so a dialog the callback opens already starts in this
        // folder.
        config::setLastOpenFolder(dialog.directory().absolutePath());
        callback(dialog.selectedFiles());
    }
}

void CVApp::selectFile(const QString& filter, std::function<void(const QString&)> callback)
{
    QFileDialog dialog(activeWindow(), tr("Select file"), lastOpenDirectory(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && callback && !dialog.selectedFiles().isEmpty()) {
        config::setLastOpenFolder(dialog.directory().absolutePath());
        callback(dialog.selectedFiles().constFirst());
    }
}

void CVApp::selectSaveFile(const QString& fileName, const QString& filter,
                           std::function<void(const QString&)> callback)
{
    // Folder "/home/u/Docs" and name "a.pdf" propose "/home/u/Docs/a.pdf".
    const QString proposed = QDir::toNativeSeparators(lastSaveDirectory() + QDir::separator() + fileName);
    const QString chosen = QFileDialog::getSaveFileName(activeWindow(), tr("Save to"), proposed, filter);
    // A cancelled dialog returns an empty path. Nothing is written here: the callback gets the
    // path alone.
    if (!chosen.isEmpty() && callback) {
        // Drops the file name: "/home/u/Docs/b.pdf" is remembered as "/home/u/Docs".
        config::setLastSaveFolder(QFileInfo(chosen).absolutePath());
        callback(chosen);
    }
}

} // namespace cvd
