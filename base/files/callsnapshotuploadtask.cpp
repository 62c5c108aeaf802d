/*
 * Saves a call snapshot as a PNG in the temporary folder, prepares it through the base class and
 * uploads it with its call data once onReady obtains a context.
 */
#include "base/files/callsnapshotuploadtask.h"

#include "base/context/context.h"
#include "base/files/filereader.h"
#include "base/files/temporaryimage.h"
#include "core/clock.h"
#include "core/fileutils.h"

namespace cvd {

CallSnapshotUploadTask::CallSnapshotUploadTask(base::Context* context, const QPixmap& pixmap,
                                               const base::CallSnapshot& snapshot)
    : ImageUploadTask(context, pixmap, "CallSnapshotUploadTask::process()")
    , m_snapshot(snapshot)
{}

void CallSnapshotUploadTask::process()
{
    const QString wanted = timestampedFilePath(net::temporaryFolder(), QStringLiteral("call-snapshot"),
                                               QStringLiteral("png"), Clock::instance().serverNow());
    if (save(wanted, "PNG")) {
        prepare();
    }
}

void CallSnapshotUploadTask::onReady()
{
    if (base::Context* owner = readyContext(tr("Failed to process call snapshot."))) {
        // With no caption and no compression, setCaption gives a built photo the Document kind, so
        // it does not go as a compressed photo.
        reader()->setCaption(QString(), false);
        owner->uploadCallSnapshot(m_snapshot, reader());
    }
}

} // namespace cvd
