#pragma once

#include "base/files/filetask.h"
#include "base/objects/peerid.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QSharedPointer>

namespace cvd {

namespace net {
class FileReader;
}

// A picture held in memory for a chat (a pasted image, a camera shot, a screenshot): written to
// the temporary folder, prepared into a photo, then offered in the photo dialog to send.
class PixmapUploadTask : public FileTask
{
    Q_DECLARE_TR_FUNCTIONS(PixmapUploadTask)

public:
    enum ImageKind
    {
        PhotoImage = 0,
        ScreenshotImage = 1,
    };

    // The picture is copied into an image here, on the GUI thread: pixmaps stay off the worker.
    PixmapUploadTask(base::Context* context, const base::PeerId& peer, const QPixmap& pixmap, int imageKind);

    void process() override;
    void onReady() override;

    const base::PeerId& peer() const { return m_peer; }
    // The temporary file written; empty until processed.
    const QString& path() const { return m_path; }
    const QSharedPointer<net::FileReader>& reader() const { return m_reader; }

private:
    base::PeerId m_peer;
    QImage m_picture;
    int m_imageKind;
    QString m_path;
    QSharedPointer<net::FileReader> m_reader;
};

} // namespace cvd
