#pragma once

#include <QCalendarWidget>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>

class QTableView;

namespace cvd::gui {

class CalendarHoverWidget;

// Where the event dots of a day go in its tile: as many as fit, then a "+" when some are left.
struct DayMarkerLayout
{
    QList<QRect> dots;
    bool more = false;
    // The left end of the "+", valid when more is set.
    int moreX = 0;
};

// A month grid painted by the program: rounded day tiles, a tinted selection, a hover tile and a
// row of coloured dots per day for its events. A transparent child takes the mouse and the focus.
class CalendarWidget : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit CalendarWidget(QWidget* parent = nullptr);

    // Replaces the markers of the day: 0, 1 and 2 are the event colours, others a hollow dot.
    void setDayMarkers(QDate date, const QList<int>& markers);
    QList<int> dayMarkers(QDate date) const { return m_dayMarkers.value(date.toJulianDay()); }
    CalendarHoverWidget* hoverWidget() const { return m_hoverWidget; }

    static DayMarkerLayout layoutMarkers(const QRect& inner, int count);
    // The shown month as its title reads, "December 2026"; the calendar and its grid are named by it.
    static QString pageTitle(int year, int month);

signals:
    void focusOut();

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CalendarHoverWidget;
    QTableView* view() const;
    void nameGrid(int year, int month);
    // From the hover widget's coordinates to the grid's, where the cells are painted.
    QPoint toGrid(const QPoint& pos) const;
    void setHoverPos(const QPoint& pos);
    void setClickPos(const QPoint& pos);

    QPoint m_hoverPos;
    // A release not yet turned into a click: the painting of the cell under it makes the click.
    mutable QPoint m_clickPos;
    CalendarHoverWidget* m_hoverWidget;
    QMap<qint64, QList<int>> m_dayMarkers;
};

} // namespace cvd::gui
