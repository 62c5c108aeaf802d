#include "base/files/photouploadtask.h"

#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "base/files/temporaryimage.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/datetimeutils.h"

#include <QDateTime>
#include <QDir>

namespace cvd {

namespace {

void logError(const char* text)
{
    log(net::logcat::FileTasks, LogLevel::Error, 0, text);
}

} // namespace

PhotoUploadTask::PhotoUploadTask(base::Context* context, const QString& path)
    : FileTask(context)
    , m_path(path)
{}

PhotoUploadTask::PhotoUploadTask(base::Context* context, const QPixmap& pixmap)
    : FileTask(context)
    , m_picture(pixmap.toImage())
{}

void PhotoUploadTask::process()
{
    if (!m_picture.isNull()) {
        const QString stamp = formatDateTimeEnglish(QDateTime::fromSecsSinceEpoch(Clock::instance().now()),
                                                    QStringLiteral("yyyyMMdd_hhmmss"));
        const QString wanted =
            net::temporaryFolder() + QDir::separator() + QStringLiteral("Photo-%0.jpg").arg(stamp);
        m_path = net::saveUniqueImage(m_picture, wanted, "JPG");
        if (m_path.isEmpty()) {
            logError("PhotoUploadTask::process() save to file failed");
            setStatus(Failed);
            return;
        }
    }
    m_reader = QSharedPointer<net::FileReader>::create(m_path);
    if (m_reader->initialize(net::FileReader::Automatic) && m_reader->kind() == net::FileReader::Photo) {
        setStatus(Ready);
        return;
    }
    logError("PhotoUploadTask::process() failed");
    setStatus(Failed);
}

} // namespace cvd
