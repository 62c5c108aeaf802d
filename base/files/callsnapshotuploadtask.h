#pragma once

#include "base/api/callsnapshot.h"
#include "base/files/filetask.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QSharedPointer>

namespace cvd {

namespace net {
class FileReader;
}

// A snapshot of a call participant's video: written to the temporary folder as PNG, prepared,
// then sent as it stands (uncompressed) for the call it belongs to.
class CallSnapshotUploadTask : public FileTask
{
    Q_DECLARE_TR_FUNCTIONS(CallSnapshotUploadTask)

public:
    // The picture is copied into an image here, on the GUI thread: pixmaps stay off the worker.
    CallSnapshotUploadTask(base::Context* context, const QPixmap& pixmap, const base::CallSnapshot& snapshot);

    void process() override;
    void onReady() override;

    const base::CallSnapshot& snapshot() const { return m_snapshot; }
    const QString& path() const { return m_path; }
    const QSharedPointer<net::FileReader>& reader() const { return m_reader; }

private:
    QImage m_picture;
    base::CallSnapshot m_snapshot;
    QString m_path;
    QSharedPointer<net::FileReader> m_reader;
};

} // namespace cvd
