#include "gui/dialogs/takephotodialog.h"

#include "base/api/apiui.h"
#include "base/calls/calldevices.h"
#include "base/calls/camerapreview.h"
#include "base/files/filetasksmanager.h"
#include "base/files/peerphotouploadtask.h"
#include "base/files/pixmapuploadtask.h"
#include "gui/calls/videowidget.h"
#include "gui/style/dialogstyle.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/player.h"

namespace cvd::gui {

namespace {

constexpr int ShutterSound = 5;
constexpr int SendToChat = 0;

} // namespace

TakePhotoDialog::TakePhotoDialog(const base::PeerId& peer, int mode)
    : ContextDialog(tr("Take Photo"), tr("Close"), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_peer(peer)
    , m_mode(mode)
    , m_camera(calls::CallDevices::installedCameraPreview())
    , m_video(new VideoWidget(this, VideoWidget::Local, guiStyle().color(ColorSlot::SecondaryText),
                              StyleColor(Qt::white), VideoWidget::FullFrames))
{
    if (const StylePixmap* picture = guiStyle().icon(IconSlot::CameraError)) {
        m_video->setPlaceholder(picture->pixmap(), false);
    }
    m_video->setPreferredSize(QSize(px(500), px(400)), false);
    m_video->setAccessibleName(tr("Camera"));
    // The camera announces its renderer on a thread of the calls library.
    if (m_camera) {
        connect(m_camera.get(), &calls::CameraPreview::rendererChanged, m_video,
                &VideoWidget::setCameraRenderer, Qt::QueuedConnection);
    }
    connect(m_video, &VideoWidget::sizeChanged, this, &Dialog::relayout);
}

TakePhotoDialog::~TakePhotoDialog()
{
    m_video->detachRenderers();
    if (m_camera) {
        m_camera->stop();
    }
}

void TakePhotoDialog::onShown()
{
    if (m_camera) {
        m_camera->start();
    }
}

bool TakePhotoDialog::apply()
{
    mmedia::Player::instance()->playSound(ShutterSound, false);
    const QImage frame = m_video->frame();
    if (frame.isNull()) {
        // No picture came from the camera: nothing to send, and the user hears why.
        if (base::ApiUi* ui = base::ApiUi::instance()) {
            ui->showMessage(tr("The camera gave no picture."), QString());
        }
        return true;
    }
    const QPixmap pixmap = QPixmap::fromImage(frame);
    FileTask* task = m_mode == SendToChat
                         ? static_cast<FileTask*>(new PixmapUploadTask(context(), m_peer, pixmap, 0))
                         : new PeerPhotoUploadTask(context(), m_peer, pixmap, m_mode);
    FileTasksManager::instance()->addTask(FileTaskPtr(task));
    return true;
}

int TakePhotoDialog::contentWidth() const
{
    return px(500);
}

int TakePhotoDialog::contentHeight() const
{
    return px(400);
}

void TakePhotoDialog::layoutContent()
{
    const QRect area = contentsRect();
    const QSize size = m_video->size().boundedTo(area.size());
    m_video->setGeometry(area.left() + (area.width() - size.width()) / 2, area.top(), size.width(),
                         size.height());
}

} // namespace cvd::gui
