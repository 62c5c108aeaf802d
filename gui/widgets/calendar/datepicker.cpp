/*
 * Lays out a navigation bar above a month grid inside a rounded, shadowed popup that fades in and
 * out. The cell size fixed at construction determines the grid, and the size hint adds the bar,
 * the corner radius and the shadow around it. Once the fade-in ends the calendar takes the focus,
 * and losing it later fades the popup out. A chosen day is only reported, so closing the popup on
 * a choice is up to the receiver.
 */
#include "gui/widgets/calendar/datepicker.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/calendar/calendarnavigationbar.h"
#include "gui/widgets/calendar/calendarwidget.h"
#include "gui/widgets/popups/popupat.h"

#include <QPaintEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int FadeMs = 120;

int radius()
{
    return guiStyle().metric(Metric::PopupRadius);
}

} // namespace

// The grid is divided by 7 in whole pixels: a width of 320 with height 0 gives cells of 45 by 45
// and a calendar of 315 by 270. The calendar must be created before the bar that receives it.
DatePicker::DatePicker(int gridWidth, int gridHeight)
    : CVAnimatedWidget(nullptr)
    , CVWidgetShadowImpl(true)
    , m_cellSize(gridWidth / 7, gridHeight != 0 ? gridHeight / 7 : gridWidth / 7)
    , m_calendar(new CalendarWidget(this))
    , m_navigationBar(new CalendarNavigationBar(this, m_calendar))
{
    connect(m_calendar, &QCalendarWidget::clicked, this, &DatePicker::daySelected);
    connect(m_calendar, &CalendarWidget::focusOut, this, [this] { hideAnimated(FadeMs); });
    setWindowFlags(Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(tr("Choose a date"));
    m_calendar->resize(7 * m_cellSize.width(), 6 * m_cellSize.height());
    // sizeHint() reads the bar's height, so this has to come before adjustSize().
    m_navigationBar->adjustHeight();
    adjustSize();
}

void DatePicker::setSelectedDate(QDate date)
{
    m_calendar->setSelectedDate(date);
    m_navigationBar->updateTitle();
}

void DatePicker::popupAt(const QPoint& globalPos)
{
    move(clampedPopupPosition(size(), globalPos, popupScreenGeometry()));
    // A popup that is already showing is only moved and raised; one that is fading out is brought
    // back.
    if (isHidden() || animationState() == FadingOut) {
        showAnimated(QPixmap(), FadeMs);
    }
    raise();
}

QSize DatePicker::sizeHint() const
{
    // The content starts inside both the shadow and the rounded corner. With an edge of 10 and
    // cells of 45, the width is 20 + 315 = 335 and the height 2 * (10 + 135) = 290 plus the bar.
    const int edge = radius() + shadowSize();
    return QSize(2 * edge + 7 * m_cellSize.width(),
                 2 * (edge + 3 * m_cellSize.height()) + m_navigationBar->height());
}

void DatePicker::onAnimationFinished(int kind)
{
    if (kind == FadingIn && isVisible()) {
        m_calendar->setFocus(Qt::OtherFocusReason);
        setFocusProxy(m_calendar);
    }
}

void DatePicker::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    painter.setClipRect(event->rect());
    paintShadow(painter);
    const int shadow = shadowSize();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect().adjusted(shadow, shadow, -shadow, -shadow), radius(), radius());
}

void DatePicker::resizeEvent(QResizeEvent*)
{
    updateShadow(rect(), radius());
    const int inset = shadowSize() + radius();
    const QRect content = rect().adjusted(inset, inset, -inset, -inset);
    m_calendar->resize(7 * m_cellSize.width(), 6 * m_cellSize.height());
    m_navigationBar->adjustHeight();
    m_navigationBar->move(content.topLeft());
    m_calendar->move(content.left(), content.top() + m_navigationBar->height());
}

} // namespace cvd::gui
