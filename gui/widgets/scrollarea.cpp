#include "gui/widgets/scrollarea.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>
#include <QScrollBar>

namespace cvd::gui {

ScrollArea::ScrollArea(QWidget* parent, quint32 flags)
    : QScrollArea(parent)
    , m_flags(flags)
    , m_bar(Qt::Vertical, this, !(flags & NoAutoShow))
{
    installControlsAccessibility();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    m_bar.hide();
    m_bar.resize(px((flags & NarrowBar) ? 8 : 10), 0);
    m_bar.setKeptInSight((flags & BarInSight) != 0);
    connect(&m_bar, &ScrollBar::mouseEntered, this, &ScrollArea::scrollBarEntered);
    connect(&m_bar, &ScrollBar::mouseLeft, this, &ScrollArea::scrollBarLeft);
}

void ScrollArea::setScrollValue(int value)
{
    verticalScrollBar()->setValue(value);
}

void ScrollArea::revealScrollBar()
{
    m_bar.reveal();
}

void ScrollArea::triggerScrollAction(QAbstractSlider::SliderAction action)
{
    if (verticalScrollBar()->maximum() != 0) {
        verticalScrollBar()->triggerAction(action);
        m_bar.reveal();
    }
}

void ScrollArea::hideScrollBar()
{
    m_bar.hideNow();
}

void ScrollArea::resizeEvent(QResizeEvent* event)
{
    m_bar.setGeometry(width() - m_bar.width(), 0, m_bar.width(), height());
    m_bar.update();
    QScrollArea::resizeEvent(event);
}

void ScrollArea::enterEvent(QEnterEvent* event)
{
    QScrollArea::enterEvent(event);
    if (isVisible()) {
        m_bar.reveal();
    }
}

void ScrollArea::leaveEvent(QEvent* event)
{
    QScrollArea::leaveEvent(event);
    m_bar.fadeOut();
}

void ScrollArea::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if ((m_flags & BarInSight) || testAttribute(Qt::WA_UnderMouse)) {
        m_bar.reveal();
    }
}

void ScrollArea::paintEvent(QPaintEvent* event)
{
    QScrollArea::paintEvent(event);
    const QScrollBar* bar = verticalScrollBar();
    if (!(m_flags & TopSeparator) || bar->maximum() == 0 || bar->value() <= 0) {
        return;
    }
    QPainter painter(viewport());
    const StyleColor& color = guiStyle().color(ColorSlot::Separator);
    painter.setPen(color.isNull() ? QPen() : color.pen());
    painter.drawLine(0, 0, width(), px(1));
}

} // namespace cvd::gui
