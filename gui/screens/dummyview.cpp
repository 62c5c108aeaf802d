#include "gui/screens/dummyview.h"

#include "gui/style/guistyle.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int DoodleSlot = 8;

} // namespace

DummyView::DummyView(MainScreen* screen)
    : AbstractView(screen)
{}

void DummyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    const StylePixmap* doodle = guiStyle().icon(DoodleSlot);
    if (doodle != nullptr && !doodle->isNull()) {
        painter.drawTiledPixmap(rect(), doodle->pixmap());
    }
}

} // namespace cvd::gui
