#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/filedialogs.h"
#include "base/context/filesaving.h"
#include "base/context/photoviewer.h"
#include "base/files/businessgalleryphotosuploadtask.h"
#include "base/files/datacache.h"
#include "base/files/filetasksmanager.h"
#include "base/manager/logcategories.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvdocumentmedia.h"
#include "core/applog.h"

#include <QFile>
#include <QPointer>
#include <QWeakPointer>

namespace cvd::base {

void Context::saveDocument(CVDocumentMedia* document, const QString& path)
{
    const QString cached = dataCache()->documentPath(document->id());
    if (cached.isEmpty() || !QFile::exists(cached)) {
        document->download(path);
        return;
    }
    if (path.isEmpty()) {
        return;
    }
    if (isSameFile(path, cached)) {
        if (ApiUi* ui = ApiUi::instance()) {
            ui->showMessage(tr("File already exists."), QString());
        }
        return;
    }
    if (!copyOver(cached, path)) {
        reportSaveFailure("saveDocument()");
    }
}

void Context::savePhoto(const QSharedPointer<AbstractPhoto>& photo, const QString& name)
{
    FileDialogs* dialogs = FileDialogs::instance();
    if (photo.isNull() || dialogs == nullptr) {
        return;
    }
    const QWeakPointer<AbstractPhoto> weak = photo;
    const QPointer<Context> guard = this;
    dialogs->selectSaveFile(photoFileName(name) + QStringLiteral(".jpg"), tr("Photo (*.jpg)"),
                            [weak, guard](const QString& path) {
                                const QSharedPointer<AbstractPhoto> photo = weak.toStrongRef();
                                if (path.isEmpty() || photo.isNull()) {
                                    return;
                                }
                                if (!photo->isLoaded()) {
                                    photo->load(false, path);
                                } else if (!writeOver(path, photo->data()) && guard) {
                                    guard->reportSaveFailure("savePhoto()");
                                }
                            });
}

void Context::openPhoto(const QSharedPointer<AbstractPhoto>& photo)
{
    if (photo.isNull()) {
        return;
    }
    if (photo->isLoaded()) {
        openPhotoInViewer(photo);
        return;
    }
    const QWeakPointer<AbstractPhoto> weak = photo;
    photo->setLoadedCallback([weak](qint64) {
        if (const QSharedPointer<AbstractPhoto> loaded = weak.toStrongRef()) {
            loaded->setLoadedCallback({});
            openPhotoInViewer(loaded);
        }
    });
    // A download that started answers false as well; only a photo that cannot load fails.
    if (!photo->load(false, QString()) && !photo->isLoading()) {
        if (ApiUi* ui = ApiUi::instance()) {
            ui->showMessage(tr("Failed to load photo."), QString());
        }
    }
}

void Context::reportSaveFailure(const char* operation)
{
    log(logcat::Context, LogLevel::Error, 0, operation, "copy failed");
    if (ApiUi* ui = ApiUi::instance()) {
        ui->showErrorMessage(tr("Failed to save file."), QString());
    }
}

void Context::chooseBusinessGalleryPhotos()
{
    FileDialogs* dialogs = FileDialogs::instance();
    if (dialogs == nullptr) {
        return;
    }
    QPointer<Context> guarded(this);
    dialogs->selectFiles(
        tr("Photos (*.jpg *.jpeg *.png *.bmp)"),
        [guarded](const QStringList& paths) {
            if (guarded.isNull()) {
                return;
            }
            FileTasksManager::instance()->addTask(
                FileTaskPtr(new BusinessGalleryPhotosUploadTask(guarded.data(), paths)));
        },
        QString());
}

} // namespace cvd::base
