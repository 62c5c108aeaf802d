/*
 * Steers a QCalendarWidget from outside and draws the weekday letters over its columns. The
 * buttons change the calendar's page, and the title is then read back from the calendar, which
 * stays the one holder of the shown month. Page changes made elsewhere arrive through
 * currentPageChanged and take the same path: updateTitle sets the text, adjustHeight the size,
 * layoutChildren the positions.
 */
#include "gui/widgets/calendar/calendarnavigationbar.h"

#include "core/datetimeutils.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/calendar/calendarwidget.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QPainter>

namespace cvd::gui {

namespace {

FlatButton* makeButton(QWidget* parent, const QString& text, int horizontalPadding)
{
    auto* button = new FlatButton(parent, text, StyleColor(Qt::white), horizontalPadding, px(5),
                                  StyleFont(px(14), 0, 1), true);
    button->setBorderColor(guiStyle().color(ColorSlot::SplitterHandle));
    button->setTextColor(guiStyle().color(ColorSlot::DialogText));
    return button;
}

void setIcon(FlatButton* button, IconSlot slot)
{
    if (const StylePixmap* icon = guiStyle().icon(slot)) {
        button->setIcon(*icon);
    }
}

} // namespace

CalendarNavigationBar::CalendarNavigationBar(QWidget* parent, QCalendarWidget* calendar)
    : CVWidget(parent)
    , m_calendar(calendar)
    , m_margin(px(12))
    , m_title(new Label(this, QString(), StyleFont(px(17), 0, 1)))
    , m_prevButton(makeButton(this, QString(), px(11)))
    , m_nextButton(makeButton(this, QString(), px(11)))
    , m_todayButton(makeButton(this, tr("Today"), px(20)))
{
    const QLocale locale;
    // The letters are gathered once, in column order, so a first day of the week set on the
    // calendar later does not reach them.
    for (int day : weekDaysStartingAt(calendar->firstDayOfWeek())) {
        m_dayLetters.append(locale.dayName(day, QLocale::NarrowFormat));
    }
    m_title->setColors(guiStyle().color(ColorSlot::DialogText), StyleColor());
    setIcon(m_prevButton, IconSlot::ArrowLeft);
    setIcon(m_nextButton, IconSlot::ArrowRight);
    m_prevButton->setRadius(px(10));
    m_nextButton->setRadius(px(10));
    m_todayButton->setRadius(px(6));
    m_prevButton->setAccessibleName(tr("Previous month"));
    m_nextButton->setAccessibleName(tr("Next month"));
    // Needs the title and the three buttons to exist, since it measures and moves them.
    updateTitle();
    connect(m_nextButton, &AbstractButton::clicked, this, [this] {
        m_calendar->showNextMonth();
        updateTitle();
    });
    connect(m_prevButton, &AbstractButton::clicked, this, [this] {
        m_calendar->showPreviousMonth();
        updateTitle();
    });
    connect(m_todayButton, &AbstractButton::clicked, this, [this] {
        m_calendar->setSelectedDate(QDate::currentDate());
        updateTitle();
    });
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &CalendarNavigationBar::updateTitle);
}

void CalendarNavigationBar::updateTitle()
{
    m_title->setText(CalendarWidget::pageTitle(m_calendar->yearShown(), m_calendar->monthShown()));
    // The order matters: the title's new size goes into the bar's height, and both go into the
    // layout. The explicit layout is needed because a resize to the same size sends no resize
    // event, though a longer month name has changed the title's width.
    m_title->adjustSize();
    adjustHeight();
    layoutChildren();
}

// One grid row of six is added for the letters: a calendar 300 high, a margin of 12 and a title
// band of 30 give 50 + 24 + 30 = 104. m_titleHeight is set before the resize because the layout
// uses it. The bar does not watch the calendar's size, so whoever resizes the calendar has to call
// this.
void CalendarNavigationBar::adjustHeight()
{
    m_titleHeight = qMax(m_nextButton->height(), m_title->height());
    resize(m_calendar->width(), m_calendar->height() / 6 + 2 * m_margin + m_titleHeight);
}

void CalendarNavigationBar::layoutChildren()
{
    const int m = m_margin;
    const int w = width();
    const auto buttonY = [this, m](QWidget* button) { return (m_titleHeight - button->height()) / 2 + m; };
    m_title->move(m, m + (m_titleHeight - m_title->height()) / 2);
    m_nextButton->move(w - m - m_nextButton->width(), buttonY(m_nextButton));
    // Placed from the right edge inwards with half a margin between buttons: in a width of 420
    // with a margin of 12, a next button of 32 and a today button of 80, today starts at 290 and
    // next at 376.
    const int todayX = w - m - m_nextButton->width() - m_todayButton->width() - m / 2;
    m_todayButton->move(todayX, buttonY(m_todayButton));
    m_prevButton->move(todayX - m_prevButton->width() - m / 2, buttonY(m_prevButton));
}

void CalendarNavigationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int m = m_margin;
    painter.setPen(guiStyle().color(ColorSlot::Separator).pen());
    // A rule at mid-height fills the gap between the title and the previous button.
    painter.drawLine(m_title->geometry().right() + m, m + m_titleHeight / 2, m_prevButton->x() - m,
                     m_titleHeight / 2 + m);
    const StyleFont font(px(14), 0, 1);
    painter.setFont(font->font);
    painter.setPen(guiStyle().color(ColorSlot::GreyText).pen());
    // Same division as the grid, seven columns and six rows, so that each letter stands over its
    // column: with cells 60 wide, a letter 10 wide in the third column starts at 25 + 120 = 145.
    const int cellWidth = m_calendar->width() / 7;
    const int cellHeight = m_calendar->height() / 6;
    const int y = (cellHeight - font->height) / 2 + font->ascent + m_titleHeight + 2 * m;
    for (int i = 0; i < m_dayLetters.size(); ++i) {
        const QString& letter = m_dayLetters.at(i);
        const int letterWidth = font->metrics.horizontalAdvance(letter);
        painter.drawText((cellWidth - letterWidth) / 2 + i * cellWidth, y, letter);
    }
}

void CalendarNavigationBar::resizeEvent(QResizeEvent*)
{
    layoutChildren();
}

} // namespace cvd::gui
