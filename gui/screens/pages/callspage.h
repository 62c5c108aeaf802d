#pragma once

#include "gui/screens/pages/mainscreenpagewithsearch.h"

#include <QModelIndex>

#include <memory>

namespace cvd {
class ModelRecentCallsProxy;
class ModelScheduledCallsProxy;
} // namespace cvd

namespace cvd::base::meetings {
class ScheduledCall;
}

namespace cvd::gui {

class ListView;
class ScheduledCallDelegate;
class SegmentedButton;

// Page 3: one list under three tabs, the upcoming scheduled calls, the recent calls and the
// scheduled-call requests to the user. The header has no search line.
class PageCalls : public MainScreenPageWithSearch
{
    Q_OBJECT

public:
    enum Tab
    {
        UpcomingTab = 0,
        PreviousTab = 1,
        InvitationsTab = 2,
    };
    static constexpr int MenuWidth = 150;

    explicit PageCalls(MainScreen* screen);
    ~PageCalls() override;

    PageId pageId() const override { return PageId::Calls; }

    void setTab(int index);
    int currentTab() const { return m_currentTab; }
    SegmentedButton* tabs() const { return m_tabs; }
    ListView* list() const { return m_list; }
    ModelScheduledCallsProxy* scheduledCalls() const { return m_scheduledCalls; }
    ModelRecentCallsProxy* recentCalls() const { return m_recentCalls; }

public slots:
    void onListItemPressed(const QModelIndex& index);
    // The row's main action: a call request is accepted.
    void onCallAccepted(const QModelIndex& index);
    // The row's menu: "Decline" for a request to the user, "Cancel" for another scheduled call.
    void onCallMore(const QModelIndex& index);

protected:
    void layoutContent() override;
    void onSearchTextChanged(const QString& query) override;
    void onSearchCleared() override;

private:
    // "Schedule a call": a contact picked, then the scheduling dialog for them.
    void pickCallee();
    base::meetings::ScheduledCall* scheduledCallOf(const QModelIndex& index) const;
    void confirmCancel(const QModelIndex& index);

    int m_currentTab = UpcomingTab;
    ModelScheduledCallsProxy* m_scheduledCalls;
    ModelRecentCallsProxy* m_recentCalls;
    std::unique_ptr<ScheduledCallDelegate> m_delegate;
    SegmentedButton* m_tabs;
    ListView* m_list;
};

} // namespace cvd::gui
