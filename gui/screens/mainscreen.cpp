#include "gui/screens/mainscreen.h"

#include <QPainter>

namespace cvd::gui {

MainScreen::MainScreen(QWidget* window, base::Context* context)
    : AbstractScreen(window)
    , ContextMember(context)
{}

void MainScreen::prepareToShow() {}

void MainScreen::onHidden() {}

void MainScreen::setLayoutMode(int) {}

void MainScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!paintAnimation(painter)) {
        painter.fillRect(rect(), Qt::white);
    }
}

} // namespace cvd::gui
