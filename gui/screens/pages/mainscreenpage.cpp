/*
 * Fills the page with white and places its content on resize, leaving both the drawing and the
 * placing to virtual hooks that are empty here.
 */
#include "gui/screens/pages/mainscreenpage.h"

#include "gui/screens/mainscreen.h"

#include <QPainter>

namespace cvd::gui {

MainScreenPage::MainScreenPage(MainScreen* screen, base::Context* context)
    : CVWidget(screen)
    , ContextMember(context != nullptr ? context : screen->context())
    , m_screen(screen)
{}

void MainScreenPage::relayout()
{
    layoutContent();
}

QRect MainScreenPage::contentRect() const
{
    return rect();
}

// The background is filled first, so that paintContent draws over it.
void MainScreenPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintContent(&painter);
}

void MainScreenPage::resizeEvent(QResizeEvent*)
{
    relayout();
}

} // namespace cvd::gui
