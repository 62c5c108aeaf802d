#pragma once

#include "base/context/contextmodel.h"
#include "gui/screens/pages/mainscreenpage.h"

namespace cvd {
class ModelCalendarProxy;
}

namespace cvd::base::meetings {
class ScheduledCall;
class ScheduledEvent;
class ScheduledMeeting;
} // namespace cvd::base::meetings

namespace cvd::gui {

class CalendarMeetingDelegate;
class CalendarNavigationBar;
class CalendarWidget;
class ListView;

// A month calendar whose days carry marks for the calls and meetings that start on them, and the
// list of the selected day's events beside it or, on a narrow page, below it.
class PageCalendar : public MainScreenPage
{
    Q_OBJECT

public:
    explicit PageCalendar(MainScreen* screen, base::Context* context = nullptr);

    PageId pageId() const override { return PageId::Calendar; }
    bool hasViewArea() const override { return false; }
    void initialize() override;

    // Loads the period from 10 days before the shown month to 40 days after its first day.
    void requestPeriod();
    bool isNarrow() const;
    CalendarWidget* calendar() const { return m_calendar; }
    CalendarNavigationBar* navigationBar() const { return m_navigation; }
    ListView* list() const { return m_list; }
    ModelCalendarProxy* dayModel() const { return m_dayModel; }

protected:
    void layoutContent() override;
    void paintContent(QPainter* painter) override;
    void onCalendarLoaded(const base::TimeRange& range) override;
    void onScheduledCallAdded(base::meetings::ScheduledCall* call) override;
    void onScheduledCallUpdated(base::meetings::ScheduledCall* call) override;
    void onScheduledMeetingAdded(base::meetings::ScheduledMeeting* meeting) override;
    void onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting) override;

private:
    void refreshMarks(const QDate& date);
    void refreshMarksOf(const base::meetings::ScheduledEvent* event);
    void onClicked(const QModelIndex& index);
    void onAccepted(const QModelIndex& index);
    void onMore(const QModelIndex& index);
    void confirmCancel(const base::ScheduledCallKey& key);

    int m_cellWidth;
    int m_cellHeight;
    ModelCalendarProxy* m_dayModel;
    CalendarMeetingDelegate* m_delegate;
    ListView* m_list;
    CalendarWidget* m_calendar;
    CalendarNavigationBar* m_navigation;
};

} // namespace cvd::gui
