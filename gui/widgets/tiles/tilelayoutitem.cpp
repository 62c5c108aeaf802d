/*
 * Works out the size a tile asks for and where its packed place lies in the host. The constructor
 * settles the wanted size, and width() and height() resolve a negative one against the layout at
 * each call, so they follow later changes. geometry() adds the layout's origin to the place, and
 * update() repaints through the layout.
 */
#include "gui/widgets/tiles/tilelayoutitem.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/tiles/tilelayout.h"

#include <cmath>

namespace cvd::gui {

namespace {

int iconHeight(IconSlot slot)
{
    const StylePixmap* icon = guiStyle().icon(slot);
    return icon != nullptr ? icon->height() : 0;
}

} // namespace

TileLayoutItem::TileLayoutItem(TileLayout* layout, int width, int height, bool sectionStart)
    : m_layout(layout)
    , m_requestedWidth(width)
    , m_requestedHeight(height)
    , m_sectionStart(sectionStart)
{
    // At a row height of 100 a tile of 300 by 200 asks for 150 by 100. A height of 0 or less skips
    // the division.
    if (height > 0) {
        const int w = width < 0 ? layout->availableWidth() : width;
        m_requestedHeight = layout->rowHeight();
        m_requestedWidth = int(std::lround(double(layout->rowHeight()) * w / height));
    }
}

TileLayoutItem::~TileLayoutItem() = default;

int TileLayoutItem::width() const
{
    return m_requestedWidth < 0 ? m_layout->availableWidth() : m_requestedWidth;
}

int TileLayoutItem::height() const
{
    return m_requestedHeight < 0 ? m_layout->rowHeight() : m_requestedHeight;
}

QRect TileLayoutItem::geometry() const
{
    const QRect& r = m_layout->rect();
    return QRect(r.x() + m_x, r.y() + m_y, m_width, m_height);
}

void TileLayoutItem::update()
{
    const int f = m_layout->frameWidth();
    m_layout->updateArea(geometry().adjusted(-f, -f, f, f));
}

int TileLayoutItem::closeButtonMargin()
{
    return px(5);
}

QSize TileLayoutItem::closeButtonSize()
{
    const StylePixmap* icon = guiStyle().icon(IconSlot::CloseBlue);
    return icon != nullptr ? QSize(icon->width(), icon->height()) : QSize();
}

int TileLayoutItem::closeButtonOffset() const
{
    const int i = iconHeight(m_layout->hasSmallCloseButtons() ? IconSlot::CloseSmall : IconSlot::CloseBlue);
    const int margin = closeButtonMargin();
    // With an icon 10 high and a margin of 5, a tile 30 high gets 5, while one 24 high centres the
    // icon at 7.
    return m_height >= 2 * i + 2 * margin ? margin : (m_height - i) / 2;
}

} // namespace cvd::gui
