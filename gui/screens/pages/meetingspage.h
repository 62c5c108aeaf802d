#pragma once

#include "gui/screens/pages/mainscreenpagewithsearch.h"

namespace cvd {
class ModelMeetingsProxy;
class ModelMeetingsSearch;
} // namespace cvd

namespace cvd::gui {

class ListView;
class MeetingDelegate;
class SegmentedButton;

// The scheduled meetings of the active organization in three tabs (upcoming, previous,
// invitations) and a server search over them.
class PageMeetings : public MainScreenPageWithSearch
{
    Q_OBJECT

public:
    enum Tab : int
    {
        UpcomingTab = 0,
        PreviousTab = 1,
        InvitationsTab = 2,
    };

    explicit PageMeetings(MainScreen* screen);

    PageId pageId() const override { return PageId::Meetings; }
    // The tab rule without a signal.
    void showTab(int tab);
    bool isSearchMode() const { return m_searchMode; }
    ListView* list() const { return m_list; }
    SegmentedButton* tabs() const { return m_tabs; }
    MeetingDelegate* delegate() const { return m_delegate; }
    ModelMeetingsProxy* meetings() const { return m_meetings; }

public slots:
    void onListItemPressed(const QModelIndex& index);

protected:
    void layoutContent() override;
    void onSearchTextChanged(const QString& query) override;
    void onSearchCleared() override;

private:
    void onClicked(const QModelIndex& index);
    void onAccepted(const QModelIndex& index);
    void onMore(const QModelIndex& index);
    void setSearchMode(bool on);

    ModelMeetingsProxy* m_meetings;
    ModelMeetingsSearch* m_search;
    MeetingDelegate* m_delegate;
    bool m_searchMode = false;
    SegmentedButton* m_tabs;
    ListView* m_list;
};

} // namespace cvd::gui
