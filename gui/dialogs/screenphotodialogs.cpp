#include "gui/dialogs/screenphotodialogs.h"

#include "gui/dialogs/attachmenttypesdialog.h"
#include "gui/dialogs/peerphotosourcedialog.h"
#include "gui/dialogs/photouploaddialog.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

namespace {

// The overlay takes the dialog; without a main window it stays here and goes.
void show(Dialog* dialog)
{
    UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
    if (dialog->parent() == nullptr) {
        delete dialog;
    }
}

} // namespace

ScreenPhotoDialogs::ScreenPhotoDialogs()
{
    setInstance(this);
}

ScreenPhotoDialogs::~ScreenPhotoDialogs()
{
    if (instance() == this) {
        setInstance(nullptr);
    }
}

void ScreenPhotoDialogs::showPhotoSource(base::Context* context, const base::PeerId& peer, int mode)
{
    show(new PeerPhotoSourceDialog(context, peer, mode));
}

void ScreenPhotoDialogs::showPhotoUpload(base::Context* context, int mode,
                                         const QSharedPointer<net::FileReader>& file,
                                         const base::PeerId& peer)
{
    show(new PhotoUploadDialog(context, mode, file, peer));
}

void ScreenPhotoDialogs::showAttachmentTypes(base::Context* context, const base::PeerId& peer,
                                             const QList<QSharedPointer<net::FileReader>>& files)
{
    show(new AttachmentTypesDialog(context, peer, files));
}

} // namespace cvd::gui
