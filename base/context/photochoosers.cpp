/*
 * Starts the choice of a new photo. Both entry points cast the QObject to a Context and do nothing
 * if that fails; the file route then ends in choosePhotoFile, which queues an upload task carrying
 * the mode.
 */
#include "base/context/photochoosers.h"

#include "base/calls/videocapture.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/filedialogs.h"
#include "base/context/photodialogs.h"
#include "base/files/filetasksmanager.h"
#include "base/files/peerphotouploadtask.h"

#include <QPointer>

namespace cvd::base {

void choosePhotoFile(Context* context, const PeerId& peer, int mode)
{
    FileDialogs* dialogs = FileDialogs::instance();
    if (dialogs == nullptr) {
        return;
    }
    // The callback can run after the context is destroyed; the QPointer turns null then, where a
    // raw pointer would dangle.
    QPointer<Context> guarded(context);
    dialogs->selectFile(Context::tr("Photos (*.jpg *.jpeg *.png *.bmp)"),
                        [guarded, peer, mode](const QString& path) {
                            if (guarded.isNull() || path.isEmpty()) {
                                return;
                            }
                            FileTasksManager::instance()->addTask(
                                FileTaskPtr(new PeerPhotoUploadTask(guarded.data(), peer, path, mode)));
                        });
}

void choosePeerPhoto(QObject* context, const PeerId& peer)
{
    auto* owner = qobject_cast<Context*>(context);
    if (owner == nullptr) {
        return;
    }
    // With a camera present the file dialog is no fallback: without a PhotoDialogs instance
    // nothing opens.
    if (hasVideoCaptureDevice()) {
        if (PhotoDialogs* dialogs = PhotoDialogs::instance()) {
            dialogs->showPhotoSource(owner, peer, PhotoDialogs::PeerPhoto);
        }
        return;
    }
    choosePhotoFile(owner, peer, PhotoDialogs::PeerPhoto);
}

void chooseBusinessProfilePhoto(QObject* context)
{
    auto* owner = qobject_cast<Context*>(context);
    if (owner == nullptr) {
        return;
    }
    // The peer is the context's own user, and only the mode marks the photo as the business
    // profile's.
    choosePhotoFile(owner, PeerId(PeerId::User, owner->model()->selfId()),
                    PhotoDialogs::BusinessProfilePhoto);
}

} // namespace cvd::base
