#include "base/files/photouploadtask.h"

#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "base/files/photopreparation.h"
#include "core/applog.h"

namespace cvd {

PhotoUploadTask::PhotoUploadTask(base::Context* context, const QString& path)
    : FileTask(context)
    , m_path(path)
{}

void PhotoUploadTask::process()
{
    m_reader = net::preparePhoto(m_path, false);
    if (m_reader) {
        setStatus(Ready);
        return;
    }
    AppLog::instance()->write(net::logcat::FileTasks, 3, true, 0, "PhotoUploadTask::process() failed");
    setStatus(Failed);
}

} // namespace cvd
