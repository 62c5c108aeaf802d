/*
 * Feeds a widget's mouse, keyboard, focus and paint events into the tile layout it also is. The
 * keyboard shares the mouse's path: frameTile() hovers a tile by a move to its centre, and Return
 * or Space acts as a release there. The hovered tile is therefore the only selection state, and
 * losing focus or the pointer clears it.
 */
#include "gui/widgets/tiles/tilelayoutwidget.h"

#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/tiles/tilelayoutitem.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

TileLayoutWidget::TileLayoutWidget(QWidget* parent, int rowHeight)
    : CVWidget(parent)
    , TileLayout(rowHeight)
{
    setAttribute(Qt::WA_MouseTracking);
    // A click leaves the focus where it is, in the text field beside a box of tags.
    setFocusPolicy(Qt::TabFocus);
    installControlsAccessibility();
}

void TileLayoutWidget::clickTile(qint64 id)
{
    if (TileLayoutItem* tile = item(id)) {
        tile->onClicked();
        // The id is passed on instead of the tile, which is not touched again after its own click
        // handler has run.
        onItemSelected(id);
    }
}

void TileLayoutWidget::closeTile(qint64 id)
{
    if (item(id) != nullptr && closeButtonMode() != NoCloseButton) {
        onItemClosed(id);
    }
}

int TileLayoutWidget::indexOf(qint64 id) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemAt(i)->id() == id) {
            return i;
        }
    }
    return -1;
}

void TileLayoutWidget::frameTile(int index)
{
    if (isEmpty()) {
        return;
    }
    // With nothing hovered the current index is -1, so Left asks for -2 and Right for 0, and both
    // land on the first tile. At the last tile Right stays there.
    const TileLayoutItem* tile = itemAt(qBound(0, index, count() - 1));
    if (tile != nullptr) {
        handleMouseMove(tile->geometry().center());
    }
}

void TileLayoutWidget::keyPressEvent(QKeyEvent* event)
{
    const int current = hoveredItem() != nullptr ? indexOf(hoveredItem()->id()) : -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        frameTile(current - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        frameTile(current + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        handleRelease();
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (hoveredItem() != nullptr) {
            closeTile(hoveredItem()->id());
        }
        break;
    default:
        CVWidget::keyPressEvent(event);
        // Returning here skips accept(), so the base class decides what becomes of other keys.
        return;
    }
    event->accept();
}

void TileLayoutWidget::focusInEvent(QFocusEvent* event)
{
    CVWidget::focusInEvent(event);
    const bool byTab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // A tile already under the pointer keeps its frame when Tab arrives.
    if (byTab && hoveredItem() == nullptr) {
        frameTile(0);
    }
}

void TileLayoutWidget::focusOutEvent(QFocusEvent* event)
{
    CVWidget::focusOutEvent(event);
    clearHover();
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
    // The widget paints in its own coordinates, so the layout's origin stays at 0, 0 wherever the
    // parent puts it.
    setRect(QRect(QPoint(), size()));
}

void TileLayoutWidget::resizeEvent(QResizeEvent*)
{
    setRect(QRect(QPoint(), size()));
}

} // namespace cvd::gui
