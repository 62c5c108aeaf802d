/*
 * Tiles the style's chat background over the view unless paintAnimation() has taken over the
 * paint.
 */
#include "gui/screens/dummyview.h"

#include "gui/style/guistyle.h"

#include <QPainter>

namespace cvd::gui {

DummyView::DummyView(MainScreen* screen)
    : AbstractView(screen)
{}

void DummyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    const StylePixmap* doodle = guiStyle().icon(IconSlot::ChatBackground);
    // Without a usable pixmap nothing is drawn here.
    if (doodle != nullptr && !doodle->isNull()) {
        painter.drawTiledPixmap(rect(), doodle->pixmap());
    }
}

} // namespace cvd::gui
