#pragma once

#include "gui/widgets/cvwidget.h"

#include <QStringList>

class QCalendarWidget;

namespace cvd::gui {

class FlatButton;
class Label;

// The head of a calendar: month and year, previous and next month, "Today", and the row of
// weekday letters in the locale's order.
class CalendarNavigationBar : public CVWidget
{
    Q_OBJECT

public:
    CalendarNavigationBar(QWidget* parent, QCalendarWidget* calendar);

    void updateTitle();
    void adjustHeight();

    Label* title() const { return m_title; }
    FlatButton* previousButton() const { return m_prevButton; }
    FlatButton* nextButton() const { return m_nextButton; }
    FlatButton* todayButton() const { return m_todayButton; }
    // The letters over the grid's columns, from the calendar's first day of the week.
    const QStringList& dayLetters() const { return m_dayLetters; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();

    QCalendarWidget* m_calendar;
    QStringList m_dayLetters;
    int m_margin;
    int m_titleHeight = 0;
    Label* m_title;
    FlatButton* m_prevButton;
    FlatButton* m_nextButton;
    FlatButton* m_todayButton;
};

} // namespace cvd::gui
