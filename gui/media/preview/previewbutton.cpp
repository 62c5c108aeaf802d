/*
 * Painting takes the background colour from wherever a timed fade has got to, and a hover test
 * decides which way that fade runs. Releasing clears the press and tests hover again at the
 * origin.
 */
#include "gui/media/preview/previewbutton.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr qint64 HoverMs = 200;

} // namespace

PreviewButton::PreviewButton(IconSlot iconSlot, std::function<void()> repaint)
    : background(std::move(repaint))
{
    if (const StylePixmap* pixmap = guiStyle().icon(iconSlot)) {
        icon = pixmap->pixmap();
    }
    background.setColor(StyleColor(0, 0, 0, 0));
}

void PreviewButton::updateHover(const QPoint& point)
{
    const bool inside = rect.contains(point);
    // Moves that do not cross the edge stop here, so they do not restart the fade.
    if (inside == hovered) {
        return;
    }
    hovered = inside;
    // Starting from the current colour keeps a reversal halfway through the fade from jumping.
    background.start(StyleColor(background.current()),
                     hovered ? StyleColor(0, 0, 0, 64) : StyleColor(0, 0, 0, 0), HoverMs);
    active = visible && hovered;
}

void PreviewButton::release()
{
    pressed = false;
    active = false;
    updateHover(QPoint(0, 0));
}

void PreviewButton::paint(QPainter* painter) const
{
    if (!visible) {
        return;
    }
    painter->fillRect(rect, background.current());
    if (!icon.isNull()) {
        // In logical pixels: a 48 pixel icon at ratio 2 counts as 24 and shifts by 12.
        const QSize size = icon.deviceIndependentSize().toSize();
        painter->drawPixmap(rect.center() - QPoint(size.width() / 2, size.height() / 2), icon);
    }
}

} // namespace cvd::gui
