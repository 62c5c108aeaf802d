/*
 * Offers a file or the camera as the source of a peer's photo. Choosing a file queues an upload
 * task and then finishes the dialog; the camera button opens another dialog and finishes this one
 * at once. Both ways pass on the peer and mode given to the constructor.
 */
#include "gui/dialogs/peerphotosourcedialog.h"

#include "base/context/context.h"
#include "base/context/filedialogs.h"
#include "base/files/filetasksmanager.h"
#include "base/files/peerphotouploadtask.h"
#include "gui/dialogs/takephotodialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/dialogstyle.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

FlatButton* sourceButton(QWidget* parent, const QString& text)
{
    auto* button = new FlatButton(parent, text, guiStyle().color(ColorSlot::Accent), px(20), px(9),
                                  guiStyle().font(FontSlot::RowTitle));
    button->setAccessibleName(text);
    return button;
}

} // namespace

PeerPhotoSourceDialog::PeerPhotoSourceDialog(base::Context* context, const base::PeerId& peer, int mode)
    : Dialog(tr("Photo"), QString(), QString(), makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_context(context)
    , m_peer(peer)
    , m_mode(mode)
    , m_file(sourceButton(this, tr("Select file")))
    , m_camera(sourceButton(this, tr("Take photo")))
{
    connect(m_file, &AbstractButton::clicked, this, &PeerPhotoSourceDialog::onButtonFromFileClicked);
    connect(m_camera, &AbstractButton::clicked, this, &PeerPhotoSourceDialog::onButtonFromCameraClicked);
}

void PeerPhotoSourceDialog::onButtonFromFileClicked()
{
    base::FileDialogs* dialogs = base::FileDialogs::instance();
    // Without a chooser the click does nothing and the dialog stays open.
    if (dialogs == nullptr) {
        return;
    }
    // The chooser may outlive the dialog; cancelling it leaves the dialog open.
    const QPointer<PeerPhotoSourceDialog> guarded(this);
    const base::PeerId peer = m_peer;
    dialogs->selectFile(tr("Photos (*.jpg *.jpeg *.png *.bmp)"), [guarded, peer](const QString& path) {
        // The order matters: the dialog is tested first because the context is reached through it.
        // The context may have gone while the chooser was open.
        if (guarded.isNull() || path.isEmpty() || guarded->m_context.isNull()) {
            return;
        }
        // The task gets the context, peer, path and mode here, so the dialog can finish without
        // waiting for the upload.
        FileTasksManager::instance()->addTask(
            FileTaskPtr(new PeerPhotoUploadTask(guarded->m_context.data(), peer, path, guarded->m_mode)));
        guarded->finish();
    });
}

void PeerPhotoSourceDialog::onButtonFromCameraClicked()
{
    // Opened with other dialogs kept, so that this one stays until its own finish() below.
    UiFacade::instance()->showDialog(new TakePhotoDialog(m_peer, m_mode), OutsideClick::Closes,
                                     OtherDialogs::Kept);
    finish();
}

int PeerPhotoSourceDialog::contentHeight() const
{
    // Buttons 40 high give 40 + 8 + 40 = 88 at scale 1, matching the gap used in layoutContent().
    return m_file->sizeHint().height() + px(8) + m_camera->sizeHint().height();
}

void PeerPhotoSourceDialog::layoutContent()
{
    // Both buttons are placed from the contents area, so margins move and narrow them together.
    const QRect area = contentsRect();
    const int w = area.width();
    m_file->setGeometry(area.left(), area.top(), w, m_file->sizeHint().height());
    m_camera->setGeometry(area.left(), m_file->geometry().bottom() + 1 + px(8), w,
                          m_camera->sizeHint().height());
}

} // namespace cvd::gui
