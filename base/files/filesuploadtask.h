#pragma once

#include "base/files/filetask.h"
#include "base/objects/peerid.h"

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

namespace cvd {

namespace net {
class FileReader;
}

// Files picked, dropped or pasted into a chat. Picked as photos, the first is offered in the photo
// dialog; with the meeting documents the user chooses how they go; otherwise every file that could
// be read is sent as a plain file, pictures included.
class FilesUploadTask : public FileTask
{
    Q_DECLARE_TR_FUNCTIONS(FilesUploadTask)

public:
    enum Mode
    {
        AnyFiles = 0,
        PickedAsPhotos = 1,
    };

    FilesUploadTask(base::Context* context, const base::PeerId& peer, const QStringList& paths, int mode);

    void process() override;
    void onReady() override;

    const QList<QSharedPointer<net::FileReader>>& readers() const { return m_readers; }

private:
    base::PeerId m_peer;
    QStringList m_paths;
    int m_mode;
    QList<QSharedPointer<net::FileReader>> m_readers;
    // The names of the paths refused as no regular file (a FIFO, a device).
    QStringList m_notRegular;
};

} // namespace cvd
