/*
 * Lies over the calendar and forwards the mouse position, in its own coordinates, to
 * CalendarWidget, which maps it to the grid.
 */
#include "gui/widgets/calendar/calendarhoverwidget.h"

#include "gui/widgets/calendar/calendarwidget.h"

#include <QMouseEvent>

namespace cvd::gui {

CalendarHoverWidget::CalendarHoverWidget(CalendarWidget* calendar)
    : QWidget(calendar)
    , m_calendar(calendar)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
}

// Left empty on purpose: QWidget's own handler would ignore the press and pass it on to the
// parent, and the release would not arrive here.
void CalendarHoverWidget::mousePressEvent(QMouseEvent*) {}

void CalendarHoverWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_calendar->setClickPos(event->position().toPoint());
}

void CalendarHoverWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_calendar->setHoverPos(event->position().toPoint());
}

void CalendarHoverWidget::leaveEvent(QEvent*)
{
    m_calendar->setHoverPos(QPoint());
}

void CalendarHoverWidget::focusOutEvent(QFocusEvent*)
{
    emit m_calendar->focusOut();
}

} // namespace cvd::gui
