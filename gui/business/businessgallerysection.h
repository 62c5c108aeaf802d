#pragma once

#include "gui/profile/basesection.h"

namespace cvd::base {
class CVPhotoMediaCollection;
}

namespace cvd::gui {

class PhotoGallery;

// The photo gallery of a business profile in rows of tiles.
class BusinessGallerySection : public BaseSection
{
    Q_OBJECT

public:
    BusinessGallerySection(const QString& title, int titleIndent, int contentIndent, QWidget* parent);

    // Null leaves the gallery without tiles.
    void setGallery(base::CVPhotoMediaCollection* gallery);
    PhotoGallery* gallery() const { return m_gallery; }

    bool isEmpty() const override;

signals:
    void contentChanged();

protected:
    QSize layoutBody(int width, int left, int top) override;

private:
    PhotoGallery* m_gallery;
};

} // namespace cvd::gui
