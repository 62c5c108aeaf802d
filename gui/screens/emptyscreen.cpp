/*
 * Fills the screen with white whenever paintAnimation() has not taken over the paint.
 */
#include "gui/screens/emptyscreen.h"

#include <QPainter>

namespace cvd::gui {

EmptyScreen::EmptyScreen(QWidget* window)
    : AbstractScreen(window)
{}

void EmptyScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!paintAnimation(painter)) {
        painter.fillRect(rect(), Qt::white);
    }
}

} // namespace cvd::gui
