/*
 * Prepares the chosen photo files and adds them to the business profile gallery: process fills
 * m_readers in path order and stops at the first failure, and onReady uploads the list only when
 * the status is Ready.
 */
#include "base/files/businessgalleryphotosuploadtask.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "base/files/photopreparation.h"
#include "core/applog.h"

namespace cvd {

BusinessGalleryPhotosUploadTask::BusinessGalleryPhotosUploadTask(base::Context* context,
                                                                 const QStringList& paths)
    : FileTask(context)
    , m_paths(paths)
{}

void BusinessGalleryPhotosUploadTask::process()
{
    for (const QString& path : std::as_const(m_paths)) {
        QSharedPointer<net::FileReader> reader = net::preparePhoto(path, true);
        if (!reader) {
            log(net::logcat::FileTasks, LogLevel::Error, 0,
                QStringLiteral("BusinessGalleryPhotosUploadTask::process() file failed => %1").arg(path));
            // If the second of three paths fails, the third is not prepared and onReady does not
            // upload the first.
            setStatus(Failed);
            return;
        }
        m_readers.append(reader);
    }
    // An empty path list also ends here as Ready, and onReady then uploads nothing.
    setStatus(Ready);
}

void BusinessGalleryPhotosUploadTask::onReady()
{
    base::Context* owner = context();
    if (owner == nullptr) {
        return;
    }
    if (status() != Ready) {
        if (base::ApiUi* ui = base::ApiUi::instance()) {
            ui->showErrorMessage(tr("Failed to process photos."), QString());
        }
        return;
    }
    for (const auto& reader : std::as_const(m_readers)) {
        owner->uploadBusinessGalleryPhoto(reader);
    }
}

} // namespace cvd
