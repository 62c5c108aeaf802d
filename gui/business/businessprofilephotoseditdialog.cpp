/*
 * Shows the signed-in user's photo gallery as tiles, with a way to add photos and to delete one.
 * The gallery is bound when the dialog is shown, not when it is built. Closing a tile and pressing
 * the main button both only send a request or open a chooser through the user's context, and a
 * change in the gallery widget lays the dialog out again.
 */
#include "gui/business/businessprofilephotoseditdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvphotomediacollection.h"
#include "base/objects/cvuser.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/tiles/photogallery.h"

#include <QPointer>

namespace cvd::gui {

BusinessProfilePhotosEditDialog::BusinessProfilePhotosEditDialog()
    : ContextDialog(tr("Business Profile Photos"), tr("ADD PHOTOS"), QString(),
                    makeDialogStyle(guiStyle(), 500, 400, 30, 30))
    , m_content(new CVWidget(this))
    , m_gallery(new PhotoGallery(m_content))
{
    m_gallery->setCloseButtonMode(TileLayout::CloseOnHovered);
    connect(m_gallery, &TileLayoutWidget::itemClosed, this, &BusinessProfilePhotosEditDialog::deletePhoto);
    connect(m_gallery, &PhotoGallery::changed, this, &Dialog::relayout);
    setContent(m_content);
}

void BusinessProfilePhotosEditDialog::onShown()
{
    base::Context* own = ContextMember::context();
    if (base::CVUser* self = own != nullptr ? own->model()->selfUser() : nullptr) {
        m_gallery->setCollection(self->gallery().data());
    }
}

bool BusinessProfilePhotosEditDialog::apply()
{
    if (base::Context* own = ContextMember::context()) {
        own->chooseBusinessGalleryPhotos();
    }
    return false;
}

void BusinessProfilePhotosEditDialog::deletePhoto(qint64 id)
{
    base::Context* own = ContextMember::context();
    if (own == nullptr) {
        return;
    }
    // The reply can come after the dialog has been closed and deleted. The guarded pointer is null
    // by then and no error is shown. On success nothing is done here either, since the tile is not
    // removed by hand.
    QPointer<BusinessProfilePhotosEditDialog> self(this);
    own->apiWrapper()->delBusinessProfileGalleryPhoto(id, [self](bool removed) {
        if (!removed && !self.isNull()) {
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
        }
    });
}

int BusinessProfilePhotosEditDialog::contentHeight() const
{
    return m_gallery->height();
}

void BusinessProfilePhotosEditDialog::layoutContent()
{
    m_gallery->move(0, 0);
    // The width has to be set before the next line, which copies the gallery's resulting size to
    // the content widget.
    m_gallery->setAvailableWidth(width(), true);
    m_content->resize(m_gallery->size());
}

} // namespace cvd::gui
