#include "base/files/pixmapuploadtask.h"

#include "base/context/photodialogs.h"
#include "base/files/temporaryimage.h"
#include "core/clock.h"
#include "core/fileutils.h"

namespace cvd {

PixmapUploadTask::PixmapUploadTask(base::Context* context, const base::PeerId& peer, const QPixmap& pixmap,
                                   int imageKind)
    : ImageUploadTask(context, pixmap, "PixmapUploadTask::process()")
    , m_peer(peer)
    , m_imageKind(imageKind)
{}

void PixmapUploadTask::process()
{
    const QString folder = net::temporaryFolder();
    const qint64 now = Clock::instance().serverNow();
    if (m_imageKind == PhotoImage || m_imageKind == ScreenshotImage) {
        const bool screenshot = m_imageKind == ScreenshotImage;
        const QString wanted =
            timestampedFilePath(folder, screenshot ? QStringLiteral("screenshot") : QStringLiteral("photo"),
                                screenshot ? QStringLiteral("png") : QStringLiteral("jpg"), now);
        if (!save(wanted, screenshot ? "PNG" : "JPG")) {
            return;
        }
    }
    prepare();
}

void PixmapUploadTask::onReady()
{
    base::Context* owner = readyContext(tr("Failed to process image."));
    if (owner == nullptr) {
        return;
    }
    if (base::PhotoDialogs* dialogs = base::PhotoDialogs::instance()) {
        dialogs->showPhotoUpload(owner, base::PhotoDialogs::SendToChat, reader(), m_peer);
    }
}

} // namespace cvd
