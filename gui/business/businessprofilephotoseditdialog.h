#pragma once

#include "gui/widgets/contextdialog.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class PhotoGallery;

// The photo gallery of the signed-in user's business profile: a closed tile deletes its photo,
// "ADD PHOTOS" adds photos chosen from disk. Tiles come and go with the server's gallery updates.
class BusinessProfilePhotosEditDialog : public ContextDialog
{
    Q_OBJECT

public:
    BusinessProfilePhotosEditDialog();

    PhotoGallery* gallery() const { return m_gallery; }

    void onShown() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void deletePhoto(qint64 id);

    CVWidget* m_content;
    PhotoGallery* m_gallery;
};

} // namespace cvd::gui
