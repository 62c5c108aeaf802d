#pragma once

#include "gui/widgets/contextdialog.h"
#include "gui/widgets/cvwidget.h"
#include "rpc/rpcsenderincontext.h"

namespace cvd {
class Error;
}

namespace cvd::gui {

class PhotoGallery;

// The photo gallery of the signed-in user's business profile: a closed tile deletes its photo,
// "ADD PHOTOS" adds photos chosen from disk. Tiles come and go with the server's gallery updates.
class BusinessProfilePhotosEditDialog : public ContextDialog, public rpc::RpcSenderInContext
{
    Q_OBJECT

public:
    BusinessProfilePhotosEditDialog();

    PhotoGallery* gallery() const { return m_gallery; }

    IOrganizationContext* context() const override;
    void onShown() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void deletePhoto(qint64 id);
    void onDeleteFailed(const Error& error);

    CVWidget* m_content;
    PhotoGallery* m_gallery;
};

} // namespace cvd::gui
