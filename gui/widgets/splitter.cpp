/*
 * Divides a rectangle of the parent between two sibling widgets and places itself over their
 * boundary. The rectangle and the ratio are the shared state: setters and drags change them,
 * firstLength() turns them into a bounded length, and relayout() applies that to both widgets and
 * the handle. Nothing is placed until setArea() has supplied a valid rectangle. Dragging emits
 * moved() after the new layout is in place.
 */
#include "gui/widgets/splitter.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/controlsaccessibility.h"

#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

Splitter::Splitter(QWidget* parent, int orientation, QWidget* first, QWidget* second, int thickness,
                   int offset)
    : CVWidget(parent)
    , m_orientation(orientation)
    , m_first(first)
    , m_second(second)
    , m_thickness(thickness)
    , m_offset(offset)
{
    installControlsAccessibility();
    setCursor(orientation == SideBySide ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    setAttribute(Qt::WA_MouseTracking);
}

void Splitter::setWidgets(QWidget* first, QWidget* second)
{
    m_first = first;
    m_second = second;
    relayout();
}

void Splitter::setArea(const QRect& area)
{
    if (area == m_area) {
        return;
    }
    m_area = area;
    relayout();
}

void Splitter::setRatio(float ratio)
{
    if (ratio > 1.0f) {
        m_ratio = 1.0f;
    } else if (ratio > 0.0f) {
        // NaN fails both comparisons and so ends up in the last branch.
        m_ratio = ratio;
    } else {
        m_ratio = 0.0f;
    }
    relayout();
}

void Splitter::setFirstSizeRange(int minimum, int maximum)
{
    m_firstMinimum = minimum;
    m_firstMaximum = maximum;
    relayout();
}

void Splitter::setSecondSizeRange(int minimum, int maximum)
{
    m_secondMinimum = minimum;
    m_secondMaximum = maximum;
    relayout();
}

void Splitter::setColors(const StyleColor& line, const StyleColor& hoverLine)
{
    m_lineColor = line;
    m_hoverLineColor = hoverLine;
    update();
}

void Splitter::setLineVisible(bool visible)
{
    m_lineVisible = visible;
    update();
}

void Splitter::showAndRaise()
{
    relayout();
    show();
    // The handle overlaps the edges of its siblings, so it has to lie above them to be seen and
    // grabbed.
    raise();
}

// Works in steps on the ratio's share. With a length of 400 and a ratio of 0.25 the share is 100;
// a first minimum of 150 raises it to 150, and a second minimum of 300 then lowers it to 400 - 300
// = 100. A negative bound is skipped.
int Splitter::firstLength() const
{
    const int length = m_orientation == SideBySide ? m_area.width() : m_area.height();
    // Rounded: a ratio taken from a length gives that length back.
    int a = qRound(float(length) * m_ratio);
    // In this order, so the last bound wins when they conflict.
    if (m_firstMinimum >= 0) {
        a = qMax(a, m_firstMinimum);
    }
    if (m_firstMaximum >= 0) {
        a = qMin(a, m_firstMaximum);
    }
    if (m_secondMinimum >= 0) {
        a = qMin(a, length - m_secondMinimum);
    }
    if (m_secondMaximum >= 0) {
        a = qMax(a, length - m_secondMaximum);
    }
    return a;
}

void Splitter::relayout()
{
    if (!m_area.isValid()) {
        return;
    }
    const int a = firstLength();
    const QRect& r = m_area;
    if (m_orientation == SideBySide) {
        if (m_first) {
            m_first->setGeometry(r.x(), r.top(), a, r.height());
        }
        if (m_second) {
            m_second->setGeometry(r.left() + a, r.top(), r.width() - a, r.height());
        }
        resize(m_thickness, r.height());
        // The handle is centred on the boundary and then shifted by the offset, which leaves the
        // two widgets where they are. With the boundary at 100, a thickness of 8 and an offset of
        // 2, it starts at 98.
        move(r.left() + a + m_offset - m_thickness / 2, r.top());
    } else {
        if (m_first) {
            m_first->setGeometry(r.x(), r.top(), r.width(), a);
        }
        if (m_second) {
            m_second->setGeometry(r.x(), r.top() + a, r.width(), r.height() - a);
        }
        resize(r.width(), m_thickness);
        move(r.left(), r.top() + a + m_offset - m_thickness / 2);
    }
}

bool Splitter::isOperable() const
{
    // The widgets are held by QPointer, which turns null when its widget is deleted, so the handle
    // goes inert once both are gone.
    return parentWidget() && (m_first || m_second);
}

void Splitter::mousePressEvent(QMouseEvent* event)
{
    if (isOperable() && (event->buttons() & Qt::LeftButton)) {
        emit pressed();
    }
}

void Splitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!isOperable() || !(event->buttons() & Qt::LeftButton) || !m_area.isValid()) {
        return;
    }
    // The area is in the parent's coordinates, and the handle itself moves during the drag, so its
    // own coordinates would shift under the pointer.
    const QPoint p = mapToParent(event->position().toPoint());
    if (m_orientation == SideBySide) {
        const int x = qBound(m_area.left(), p.x(), m_area.right());
        // The ratio follows the pointer without regard to the size bounds, which firstLength()
        // applies afterwards; ratio() can therefore differ from the share on screen. The validity
        // check above keeps the divisor from being zero.
        m_ratio = float(x - m_area.left()) / float(m_area.width());
    } else {
        const int y = qBound(m_area.top(), p.y(), m_area.bottom());
        m_ratio = float(y - m_area.top()) / float(m_area.height());
    }
    relayout();
    emit moved();
}

void Splitter::mouseReleaseEvent(QMouseEvent*)
{
    if (isOperable()) {
        emit released();
    }
}

void Splitter::enterEvent(QEnterEvent*)
{
    // The line's colour depends on whether the pointer is over the handle.
    update();
}

void Splitter::leaveEvent(QEvent*)
{
    update();
}

void Splitter::paintEvent(QPaintEvent*)
{
    if (!isOperable() || !m_lineVisible) {
        return;
    }
    const bool hovered = testAttribute(Qt::WA_UnderMouse);
    StyleColor color = hovered ? m_hoverLineColor : m_lineColor;
    // A colour that was not set falls back to the style's, chosen separately for the hovered and
    // the resting line.
    if (color.isNull()) {
        color = guiStyle().color(hovered ? ColorSlot::SplitterHandle : ColorSlot::Separator);
    }
    QPainter painter(this);
    painter.setPen(color.pen());
    // Takes the offset back out, so the line is drawn on the boundary itself: with a thickness of
    // 8 and an offset of 2 the handle starts 2 before the boundary, and the line is at 2 within
    // it.
    const int at = m_thickness / 2 - m_offset;
    if (m_orientation == SideBySide) {
        painter.drawLine(at, 0, at, height());
    } else {
        painter.drawLine(0, at, width(), at);
    }
}

} // namespace cvd::gui
