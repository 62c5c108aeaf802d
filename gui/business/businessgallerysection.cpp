/*
 * Wraps a photo gallery widget as a titled profile section: the section places the gallery and
 * takes its own height from it.
 */
#include "gui/business/businessgallerysection.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/tiles/photogallery.h"

namespace cvd::gui {

namespace {

constexpr int RowHeight = 100;

} // namespace

BusinessGallerySection::BusinessGallerySection(const QString& title, int titleIndent, int contentIndent,
                                               QWidget* parent)
    : BaseSection(title, titleIndent, contentIndent, parent)
    , m_gallery(new PhotoGallery(this))
{
    m_gallery->setRowHeight(px(RowHeight));
    setFlags(Divider | ShowTitle);
    setTitleStyle(guiStyle().color(ColorSlot::DarkGreyText), StyleFont(px(12), 0, 0));
    // Signal to signal: the gallery's changes leave as the section's own.
    connect(m_gallery, &PhotoGallery::changed, this, &BusinessGallerySection::contentChanged);
}

void BusinessGallerySection::setGallery(base::CVPhotoMediaCollection* gallery)
{
    m_gallery->setCollection(gallery);
}

bool BusinessGallerySection::isEmpty() const
{
    return m_gallery->isEmpty();
}

QSize BusinessGallerySection::layoutBody(int width, int left, int top)
{
    m_gallery->move(left, top);
    // The width goes in before the height is read below. With px(8) at 8, a section 400 wide and a
    // left of 20 give 372.
    m_gallery->setAvailableWidth(width - px(8) - left, true);
    return QSize(width, top + m_gallery->height() + px(8));
}

} // namespace cvd::gui
