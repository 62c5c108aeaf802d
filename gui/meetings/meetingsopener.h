#pragma once

#include "base/manager/screenid.h"
#include "base/objects/peerid.h"
#include "core/asyncop.h"
#include "gui/screens/abstractmeetingsopener.h"
#include "gui/screens/pages/pageid.h"
#include "gui/screens/viewid.h"

#include <QPointer>

#include <optional>

namespace cvd::base {
class Context;
}

namespace cvd::gui {

class MainWindow;
class UiFacade;

// Opens the waiting room, the meetings page on its tabs and the meeting dialogs.
class MeetingsOpener : public AbstractMeetingsOpener
{
public:
    explicit MeetingsOpener(UiFacade* facade)
        : m_facade(facade)
    {}

    void showWaitingRoomForMeeting(base::meetings::ScheduledMeeting* meeting) override;
    void showMeeting(base::meetings::ScheduledMeeting* meeting) override;
    void showWaitingRoomForLink(const base::InvitationInfo& invitation) override;
    void showMeetingRequests() override;
    void showScheduledMeeting(base::meetings::ScheduledMeeting* meeting) override;
    void showScheduledCall(base::meetings::ScheduledCall* call) override;
    void showStartQuickMeeting() override;
    void showCreateScheduledMeeting() override;
    void showMeetingShare(base::meetings::ScheduledMeeting* meeting) override;
    void showQuickCallInfo(qint64 chatId, const QString& inviteToken) override;

private:
    // Where the user is: the active context, the main window and its screen, the main screen's page
    // and view, and the current chat.
    struct Place
    {
        QPointer<base::Context> context;
        QPointer<MainWindow> window;
        std::optional<ScreenId> screen;
        std::optional<PageId> page;
        std::optional<ViewId> view;
        base::PeerId peer;

        bool operator==(const Place& other) const = default;
    };

    Place currentPlace() const;
    // The account may use meetings and there is a main window.
    bool meetingsAvailable() const;
    void openMeetingsPage(int tab);

    UiFacade* m_facade;
    // The chat of a meeting asked for, opened when it comes while the user is still where it was asked.
    AsyncOp m_chatLoad;
};

} // namespace cvd::gui
