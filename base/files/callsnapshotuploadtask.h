#pragma once

#include "base/api/callsnapshot.h"
#include "base/files/imageuploadtask.h"

#include <QCoreApplication>

namespace cvd {

// A snapshot of a call participant's video: written to the temporary folder as PNG, prepared,
// then sent as it stands (uncompressed) for the call it belongs to.
class CallSnapshotUploadTask : public ImageUploadTask
{
    Q_DECLARE_TR_FUNCTIONS(CallSnapshotUploadTask)

public:
    CallSnapshotUploadTask(base::Context* context, const QPixmap& pixmap, const base::CallSnapshot& snapshot);

    void process() override;
    void onReady() override;

    const base::CallSnapshot& snapshot() const { return m_snapshot; }

private:
    base::CallSnapshot m_snapshot;
};

} // namespace cvd
