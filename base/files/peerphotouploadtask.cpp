/*
 * Carries a peer and a dialog mode alongside a photo task until the photo is ready, then opens the
 * photo dialog with the reader. The constructors differ only in the picture's source, a file or a
 * pixmap; onReady() treats both alike.
 */
#include "base/files/peerphotouploadtask.h"

#include "base/api/apiui.h"
#include "base/context/photodialogs.h"

namespace cvd {

PeerPhotoUploadTask::PeerPhotoUploadTask(base::Context* context, const base::PeerId& peer,
                                         const QString& path, int dialogMode)
    : PhotoUploadTask(context, path)
    , m_peer(peer)
    , m_dialogMode(dialogMode)
{}

PeerPhotoUploadTask::PeerPhotoUploadTask(base::Context* context, const base::PeerId& peer,
                                         const QPixmap& pixmap, int dialogMode)
    : PhotoUploadTask(context, pixmap)
    , m_peer(peer)
    , m_dialogMode(dialogMode)
{}

void PeerPhotoUploadTask::onReady()
{
    base::Context* owner = context();
    // With no context, neither the dialog nor the error message is shown.
    if (owner == nullptr) {
        return;
    }
    if (status() != Ready) {
        if (base::ApiUi* ui = base::ApiUi::instance()) {
            ui->showErrorMessage(tr("Failed to process photo."), QString());
        }
        return;
    }
    if (base::PhotoDialogs* dialogs = base::PhotoDialogs::instance()) {
        dialogs->showPhotoUpload(owner, m_dialogMode, reader(), m_peer);
    }
}

} // namespace cvd
