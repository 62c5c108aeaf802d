#include "base/files/pixmapuploadtask.h"

#include "base/api/apiui.h"
#include "base/context/photodialogs.h"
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

PixmapUploadTask::PixmapUploadTask(base::Context* context, const base::PeerId& peer, const QPixmap& pixmap,
                                   int imageKind)
    : FileTask(context)
    , m_peer(peer)
    , m_picture(pixmap.toImage())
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
        m_path = net::saveUniqueImage(m_picture, wanted, screenshot ? "PNG" : "JPG");
        if (m_path.isEmpty()) {
            logError("PixmapUploadTask::process() save to file failed");
            setStatus(Failed);
            return;
        }
    }
    m_reader = QSharedPointer<net::FileReader>::create(m_path);
    if (m_reader->initialize(net::FileReader::Automatic) && m_reader->kind() == net::FileReader::Photo) {
        setStatus(Ready);
        return;
    }
    logError("PixmapUploadTask::process() failed");
    setStatus(Failed);
}

void PixmapUploadTask::onReady()
{
    base::Context* owner = context();
    if (owner == nullptr) {
        return;
    }
    if (status() != Ready) {
        if (base::ApiUi* ui = base::ApiUi::instance()) {
            ui->showErrorMessage(tr("Failed to process image."), QString());
        }
        return;
    }
    if (base::PhotoDialogs* dialogs = base::PhotoDialogs::instance()) {
        dialogs->showPhotoUpload(owner, base::PhotoDialogs::SendToChat, m_reader, m_peer);
    }
}

} // namespace cvd
