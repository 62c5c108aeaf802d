#include "base/files/callsnapshotuploadtask.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "base/files/temporaryimage.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/fileutils.h"

namespace cvd {

namespace {

void logError(const char* text)
{
    AppLog::instance()->write(net::logcat::FileTasks, 3, true, 0, text);
}

} // namespace

CallSnapshotUploadTask::CallSnapshotUploadTask(base::Context* context, const QPixmap& pixmap,
                                               const base::CallSnapshot& snapshot)
    : FileTask(context)
    , m_picture(pixmap.toImage())
    , m_snapshot(snapshot)
{}

void CallSnapshotUploadTask::process()
{
    const QString wanted = timestampedFilePath(net::temporaryFolder(), QStringLiteral("call-snapshot"),
                                               QStringLiteral("png"), Clock::instance().serverNow());
    m_path = net::saveUniqueImage(m_picture, wanted, "PNG");
    if (m_path.isEmpty()) {
        logError("CallSnapshotUploadTask::process() save to file failed");
        setStatus(Failed);
        return;
    }
    m_reader = QSharedPointer<net::FileReader>::create(m_path);
    if (m_reader->initialize(net::FileReader::Automatic) && m_reader->kind() == net::FileReader::Photo) {
        setStatus(Ready);
        return;
    }
    logError("CallSnapshotUploadTask::process() failed");
    setStatus(Failed);
}

void CallSnapshotUploadTask::onReady()
{
    base::Context* owner = context();
    if (owner == nullptr) {
        return;
    }
    if (status() != Ready) {
        if (base::ApiUi* ui = base::ApiUi::instance()) {
            ui->showErrorMessage(tr("Failed to process call snapshot."), QString());
        }
        return;
    }
    m_reader->setCaption(QString(), false);
    owner->uploadCallSnapshot(m_snapshot, m_reader);
}

} // namespace cvd
