/*
 * Gives upload tasks for in-memory pictures their shared steps. A derived task calls save() first,
 * as prepare() opens the path it stored, and readyContext() later turns the resulting status into
 * a context to send with or an error message.
 */
#include "base/files/imageuploadtask.h"

#include "base/api/apiui.h"
#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "base/files/temporaryimage.h"
#include "core/applog.h"

namespace cvd {

ImageUploadTask::ImageUploadTask(base::Context* context, const QPixmap& pixmap, const char* name)
    : FileTask(context)
    , m_name(name)
    , m_picture(pixmap.toImage())
{}

bool ImageUploadTask::save(const QString& wanted, const char* format)
{
    m_path = net::saveUniqueImage(m_picture, wanted, format);
    if (m_path.isEmpty()) {
        logError("save to file failed");
        setStatus(Failed);
        return false;
    }
    return true;
}

void ImageUploadTask::prepare()
{
    m_reader = QSharedPointer<net::FileReader>::create(m_path);
    // A file that reads well but is classed as something other than a photo fails as well.
    if (m_reader->initialize(net::FileReader::Automatic) && m_reader->kind() == net::FileReader::Photo) {
        setStatus(Ready);
        return;
    }
    logError("failed");
    setStatus(Failed);
}

base::Context* ImageUploadTask::readyContext(const QString& failure) const
{
    base::Context* owner = context();
    // With no context left, even a failed task ends without a message.
    if (owner == nullptr) {
        return nullptr;
    }
    if (status() != Ready) {
        if (base::ApiUi* ui = base::ApiUi::instance()) {
            ui->showErrorMessage(failure, QString());
        }
        return nullptr;
    }
    return owner;
}

void ImageUploadTask::logError(const char* text) const
{
    log(net::logcat::FileTasks, LogLevel::Error, 0, m_name, text);
}

} // namespace cvd
