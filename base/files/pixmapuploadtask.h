#pragma once

#include "base/files/imageuploadtask.h"
#include "base/objects/peerid.h"

#include <QCoreApplication>

namespace cvd {

// A picture held in memory for a chat (a pasted image, a camera shot, a screenshot): written to
// the temporary folder, prepared into a photo, then offered in the photo dialog to send.
class PixmapUploadTask : public ImageUploadTask
{
    Q_DECLARE_TR_FUNCTIONS(PixmapUploadTask)

public:
    enum ImageKind
    {
        PhotoImage = 0,
        ScreenshotImage = 1,
    };

    PixmapUploadTask(base::Context* context, const base::PeerId& peer, const QPixmap& pixmap, int imageKind);

    void process() override;
    void onReady() override;

    const base::PeerId& peer() const { return m_peer; }

private:
    base::PeerId m_peer;
    int m_imageKind;
};

} // namespace cvd
