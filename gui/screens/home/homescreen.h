#pragma once

#include "base/context/contextmember.h"
#include "gui/screens/abstractscreen.h"

#include <QDate>

namespace cvd::gui {

class HomeScreenMenu;
class HomeScreenOrganizationBar;
class IconButton;
class UpcomingMeetingsPanel;

// Screen 3, the start page of a signed-in user: the organization bar with the lock and settings
// buttons at the top right, the menu of six tiles and, for registered members, today's meetings
// beside it (or below it in a narrow window).
class HomeScreen : public AbstractScreen, public base::ContextMember
{
    Q_OBJECT

public:
    static constexpr int PanelWidth = 375;
    static constexpr int PanelHeight = 305;
    static constexpr int Gap = 30;

    HomeScreen(QWidget* window, base::Context* context);

    void setUnreadCounters(int chats, int channels, int otherOrganizations);

    void prepareToShow() override;
    void onHidden() override {}
    bool isStartupScreen() const override { return false; }

    void onScheduledCallsChanged() override;
    void onScheduledMeetingsChanged() override;

    QDate date() const { return m_date; }
    HomeScreenOrganizationBar* organizationBar() const { return m_organizationBar; }
    IconButton* lockButton() const { return m_lockButton; }
    IconButton* settingsButton() const { return m_settingsButton; }
    HomeScreenMenu* menu() const { return m_menu; }
    UpcomingMeetingsPanel* upcomingMeetings() const { return m_upcomingMeetings; }

protected:
    void showChildren() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutScreen();

    QDate m_date;
    HomeScreenOrganizationBar* m_organizationBar;
    IconButton* m_lockButton;
    IconButton* m_settingsButton;
    HomeScreenMenu* m_menu;
    UpcomingMeetingsPanel* m_upcomingMeetings = nullptr;
};

} // namespace cvd::gui
