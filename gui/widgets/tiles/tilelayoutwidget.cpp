#include "gui/widgets/tiles/tilelayoutwidget.h"

#include "gui/widgets/controlsaccessibility.h"

#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

TileLayoutWidget::TileLayoutWidget(QWidget* parent, int rowHeight)
    : CVWidget(parent)
    , TileLayout(rowHeight)
{
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::NoFocus);
    installControlsAccessibility();
}

void TileLayoutWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        handleRelease();
    }
}

void TileLayoutWidget::mouseMoveEvent(QMouseEvent* event)
{
    handleMouseMove(event->position().toPoint());
    if (hoveredItem() != nullptr) {
        setCursor(Qt::PointingHandCursor);
    }
}

void TileLayoutWidget::leaveEvent(QEvent*)
{
    clearHover();
}

void TileLayoutWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter);
}

void TileLayoutWidget::moveEvent(QMoveEvent*)
{
    setRect(QRect(QPoint(), size()));
}

void TileLayoutWidget::resizeEvent(QResizeEvent*)
{
    setRect(QRect(QPoint(), size()));
}

} // namespace cvd::gui
