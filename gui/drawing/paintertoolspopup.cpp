/*
 * Keeps a frameless-looking dark body fitted exactly around a tools panel. The panel dictates the
 * size: fitToPanel runs at construction, on each tool selection and on each show, and
 * layoutContent then puts the panel at the body's corner.
 */
#include "gui/drawing/paintertoolspopup.h"

#include "gui/drawing/drawtoolswidget.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>
#include <QPainterPath>

namespace cvd::gui {

PainterToolsPopup::PainterToolsPopup()
    : CVFloatingWindow(NoCloseButton | NotResizable, Qt::Window | Qt::WindowStaysOnTopHint, nullptr)
    , m_panel(new DrawToolsWidget(this))
{
    setWindowTitle(tr("Drawing tools"));
    connect(m_panel, &DrawToolsWidget::buttonSelected, this, &PainterToolsPopup::onToolSelected);
    fitToPanel();
}

bool PainterToolsPopup::isDraggableAt(const QPoint& pos) const
{
    // The position arrives in window coordinates, while the panel tests its own.
    return m_panel->isOutsideGrids(m_panel->mapFromParent(pos));
}

void PainterToolsPopup::layoutContent(const QRect& contentRect)
{
    m_panel->move(contentRect.topLeft());
}

void PainterToolsPopup::paintContent(QPainter& painter, const QRect& contentRect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.85 * 255)));
    painter.drawRoundedRect(contentRect, px(5), px(5));
}

void PainterToolsPopup::onToolSelected(int)
{
    fitToPanel();
}

void PainterToolsPopup::fitToPanel()
{
    // The shadow's margin around the body, the same at every size.
    const QSize frame = size() - contentRect().size();
    setFixedSize(m_panel->size() + frame);
    // Called directly, so the panel is placed even when the fixed size did not change.
    layoutContent(contentRect());
}

void PainterToolsPopup::showEvent(QShowEvent* event)
{
    CVFloatingWindow::showEvent(event);
    fitToPanel();
}

void PainterToolsPopup::closeEvent(QCloseEvent* event)
{
    CVFloatingWindow::closeEvent(event);
    // Emitted after the base class has handled the event.
    emit closed();
}

} // namespace cvd::gui
