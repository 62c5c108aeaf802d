#pragma once

#include "gui/widgets/cvanimatedwidget.h"
#include "gui/widgets/cvwidgetshadowimpl.h"

#include <QDate>

namespace cvd::gui {

class CalendarNavigationBar;
class CalendarWidget;

// A shadowed popup with a month calendar and its navigation bar; it reports the day chosen and
// fades out when its calendar loses the focus.
class DatePicker : public CVAnimatedWidget, public CVWidgetShadowImpl
{
    Q_OBJECT

public:
    // gridHeight 0: square cells.
    DatePicker(int gridWidth, int gridHeight);

    void setSelectedDate(QDate date);
    void popupAt(const QPoint& globalPos);
    QSize sizeHint() const override;

    CalendarWidget* calendar() const { return m_calendar; }
    CalendarNavigationBar* navigationBar() const { return m_navigationBar; }

signals:
    void daySelected(QDate date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void onAnimationFinished(int kind) override;

private:
    QSize m_cellSize;
    CalendarWidget* m_calendar;
    CalendarNavigationBar* m_navigationBar;
};

} // namespace cvd::gui
