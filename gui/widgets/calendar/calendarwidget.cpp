/*
 * Draws the month's cells itself and makes clicks out of painting. The hover widget hands in mouse
 * positions, which are mapped to the grid's viewport and stored, and a repaint is requested;
 * paintCell then finds the cell whose rectangle holds the point, since the rectangle and its date
 * are known together there. Markers are kept by Julian day and laid out by layoutMarkers at each
 * painting.
 */
#include "gui/widgets/calendar/calendarwidget.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/calendar/calendarhoverwidget.h"
#include "gui/widgets/scaledpx.h"

#include <QLocale>
#include <QPainter>
#include <QTableView>

namespace cvd::gui {

namespace {

// The numbering is not that of the meeting list's stripe, where 1 is green and 2 amber.
QColor markerColor(int marker)
{
    switch (marker) {
    case 0:
        return guiStyle().color(ColorSlot::CalendarOrange).color();
    case 1:
        return guiStyle().color(ColorSlot::CalendarAmber).color();
    case 2:
        return guiStyle().color(ColorSlot::CalendarGreen).color();
    default:
        return QColor();
    }
}

// Shared by layoutMarkers and paintCell, so that the "+" is drawn in the font it was measured
// with.
StyleFont plusFont()
{
    return StyleFont(px(4), 0, 0);
}

} // namespace

CalendarWidget::CalendarWidget(QWidget* parent)
    : QCalendarWidget(parent)
    , m_hoverWidget(new CalendarHoverWidget(this))
{
    // Focus given to the calendar goes to the hover widget, whose loss of focus is what emits
    // focusOut.
    setFocusProxy(m_hoverWidget);
    setDateEditEnabled(false);
    setNavigationBarVisible(false);
    setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The signal reports changes only, so the first page is named by the direct call.
    connect(this, &QCalendarWidget::currentPageChanged, this, &CalendarWidget::nameGrid);
    nameGrid(yearShown(), monthShown());
}

QString CalendarWidget::pageTitle(int year, int month)
{
    return QLocale().monthName(month, QLocale::LongFormat) + QLatin1Char(' ') + QString::number(year);
}

// The calendar and its grid of days are both tables on the accessibility bus.
void CalendarWidget::nameGrid(int year, int month)
{
    const QString title = pageTitle(year, month);
    setAccessibleName(title);
    if (QTableView* grid = view()) {
        grid->setAccessibleName(title);
    }
}

void CalendarWidget::setDayMarkers(QDate date, const QList<int>& markers)
{
    m_dayMarkers.insert(date.toJulianDay(), markers);
    updateCell(date);
}

QTableView* CalendarWidget::view() const
{
    return findChild<QTableView*>();
}

// The point goes through the calendar's coordinates, the common parent, into those of the table's
// viewport, which paintCell's rectangles use. Without a table it is returned unchanged.
QPoint CalendarWidget::toGrid(const QPoint& pos) const
{
    QTableView* grid = view();
    return grid != nullptr ? grid->viewport()->mapFrom(this, m_hoverWidget->mapToParent(pos)) : pos;
}

void CalendarWidget::setHoverPos(const QPoint& pos)
{
    // A null point means no hover and must stay null: mapping it would turn it into a real
    // position and could light up a cell.
    m_hoverPos = pos.isNull() ? QPoint() : toGrid(pos);
    updateCells();
}

void CalendarWidget::setClickPos(const QPoint& pos)
{
    m_clickPos = toGrid(pos);
    updateCells();
}

// Centres the row of dots at three quarters of the tile's height. With dots of 5, gaps of 3, a "+"
// of 3 and a tile 50 wide, (50 - 15 - 3) / 8 = 4 dots fit: six markers give four dots at 6, 14, 22
// and 30 and the "+" at 38, three markers give three dots from 14 on.
DayMarkerLayout CalendarWidget::layoutMarkers(const QRect& inner, int count)
{
    DayMarkerLayout layout;
    const int plus = plusFont()->metrics.horizontalAdvance(QLatin1Char('+'));
    const int c = px(5);
    const int b = px(3);
    const int maxDots = (inner.width() - 5 * b - plus) / (c + b);
    // In a very narrow tile maxDots is negative; the lower bound keeps the count at zero.
    const int shown = qMax(0, qMin(count, maxDots));
    layout.more = count > maxDots;
    const int total = shown * (c + b) + (layout.more ? plus + b : -b);
    const int y = inner.y() + (3 * inner.height()) / 4;
    int x = inner.x() + (inner.width() - total) / 2;
    for (int i = 0; i < shown; ++i) {
        layout.dots.append(QRect(x, y, c, c));
        x += c + b;
    }
    layout.moreX = x;
    return layout;
}

void CalendarWidget::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    if (!m_clickPos.isNull() && rect.contains(m_clickPos)) {
        // Cleared before the selection changes, so that the repaint it causes does not make a
        // second click. Selecting here, ahead of the test of selectedDate below, lets this same
        // pass paint the tile as selected. clicked is emitted by hand, as setSelectedDate does not
        // send it.
        m_clickPos = QPoint();
        auto* self = const_cast<CalendarWidget*>(this);
        self->setSelectedDate(date);
        emit self->clicked(date);
    }
    const StyleFont font(px(16), 0, 0);
    const QString text = QString::number(date.day());
    const QRect inner = rect.adjusted(px(5), px(5), -px(5), -px(1));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::white);
    painter->setBrush(Qt::white);
    painter->drawRect(rect);
    painter->setPen(Qt::NoPen);
    // Selection wins over hover. With neither, the brush is still white and the tile does not
    // show.
    if (date == selectedDate()) {
        painter->setBrush(QColor(0x2d, 0xb4, 0x67, 30));
    } else if (!m_hoverPos.isNull() && rect.contains(m_hoverPos)) {
        painter->setBrush(guiStyle().color(ColorSlot::Separator).brush());
    }
    painter->drawRoundedRect(inner, px(5), px(5));

    painter->setFont(font->font);
    painter->setPen(
        guiStyle()
            .color(date.month() == monthShown() ? ColorSlot::DialogText : ColorSlot::SecondaryText)
            .pen());
    const int textWidth = font->metrics.horizontalAdvance(text);
    painter->drawText(rect.x() + (rect.width() - textWidth) / 2,
                      rect.y() + (rect.height() - font->height) / 2 + font->ascent, text);

    const auto markers = m_dayMarkers.constFind(date.toJulianDay());
    if (markers != m_dayMarkers.constEnd()) {
        const DayMarkerLayout layout = layoutMarkers(inner, int(markers->size()));
        painter->setPen(Qt::NoPen);
        for (int i = 0; i < layout.dots.size(); ++i) {
            // The layout never holds more dots than there are markers, so the index stays in
            // range.
            const QColor color = markerColor(markers->at(i));
            painter->setBrush(color.isValid() ? QBrush(color) : QBrush());
            painter->drawEllipse(layout.dots.at(i));
        }
        if (layout.more) {
            const StyleFont small = plusFont();
            const int c = px(5);
            // Without dots to take the height from, the formula of layoutMarkers is repeated; the
            // two have to agree.
            const int y =
                layout.dots.isEmpty() ? inner.y() + (3 * inner.height()) / 4 : layout.dots.first().y();
            painter->setPen(Qt::black);
            painter->setFont(small->font);
            painter->drawText(layout.moreX - px(1),
                              int((px(9) - small->height + c) * 0.5 + y + small->ascent),
                              QStringLiteral("+"));
        }
    }
    painter->restore();
}

void CalendarWidget::resizeEvent(QResizeEvent* event)
{
    QCalendarWidget::resizeEvent(event);
    m_hoverWidget->setGeometry(0, 0, width(), height());
    // Raised again after the base class has laid out the grid, so that the cover stays on top and
    // gets the mouse.
    m_hoverWidget->raise();
}

} // namespace cvd::gui
