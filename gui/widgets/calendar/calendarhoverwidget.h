#pragma once

#include <QWidget>

namespace cvd::gui {

class CalendarWidget;

// The transparent cover of a calendar: it swallows presses and turns hover and releases into
// repaints of the cells, where the calendar resolves them.
class CalendarHoverWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarHoverWidget(CalendarWidget* calendar);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CalendarWidget* m_calendar;
};

} // namespace cvd::gui
