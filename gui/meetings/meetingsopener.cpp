/*
 * Routes requests about meetings and scheduled calls to the screen, page or dialog that answers
 * them, working through the facade it was given. A meeting without a chat leads to the waiting
 * room, one with a chat to that chat's history. If the chat has to be loaded first, the place
 * where the user asked is noted, and the history opens only if currentPlace() still gives the same
 * one. The ways to the meetings page share openMeetingsPage(), which does nothing unless
 * meetingsAvailable() holds.
 */
#include "gui/meetings/meetingsopener.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvchat.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "gui/calls/meetingwaitingroomscreen.h"
#include "gui/meetings/createscheduledmeetingdialog.h"
#include "gui/meetings/meetingsharedialog.h"
#include "gui/meetings/quickcallinfodialog.h"
#include "gui/meetings/startquickmeetingdialog.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/pages/meetingspage.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

// Does nothing while the application is locked. The meeting is given to the screen before the
// switch, so the screen has its content when it comes up; if the cast gives null, the current
// screen stays.
void MeetingsOpener::showWaitingRoomForMeeting(base::meetings::ScheduledMeeting* meeting)
{
    MainWindow* main = m_facade->window();
    if (main == nullptr || meeting == nullptr || m_facade->isLocked()) {
        return;
    }
    if (auto* room = qobject_cast<MeetingWaitingRoomScreen*>(main->waitingRoomScreen())) {
        room->showMeeting(meeting);
        main->switchToScreen(ScreenId::WaitingRoom);
    }
}

void MeetingsOpener::showMeeting(base::meetings::ScheduledMeeting* meeting)
{
    if (meeting == nullptr) {
        return;
    }
    if (!meeting->hasChat()) {
        showWaitingRoomForMeeting(meeting);
        return;
    }
    // hasChat() can hold while chat() is still null; the chat is then loaded by its id below.
    if (base::CVChat* chat = meeting->chat()) {
        m_facade->showPeerHistory(chat);
        return;
    }
    if (base::Context* context = meeting->context()) {
        // Copied into the callback, so the comparison is with the moment of asking. If the user
        // opens another chat meanwhile, peer differs and the loaded chat is not shown.
        const Place asked = currentPlace();
        m_chatLoad =
            context->apiWrapper()->loadChat(qint32(meeting->chatId()), [this, asked](base::CVChat* loaded) {
                // The null checks are needed besides the comparison: a QPointer turns null when
                // its object is destroyed, and two null pointers compare equal, so a lost context
                // or window could otherwise pass as an unchanged place.
                if (loaded != nullptr && asked.context != nullptr && asked.window != nullptr &&
                    currentPlace() == asked) {
                    m_facade->showPeerHistory(loaded);
                }
            });
    }
}

// What can't be found stays null or unset, and two such gaps compare equal. The page and view are
// the main screen's even while another screen is in front, so a change in either counts as moving
// away.
MeetingsOpener::Place MeetingsOpener::currentPlace() const
{
    Place place;
    place.context = base::activeContext();
    if (place.context != nullptr) {
        place.peer = place.context->currentPeerId();
    }
    if (MainWindow* main = m_facade->window()) {
        place.window = main;
        place.screen = main->currentScreenId();
        if (MainScreen* screen = main->mainScreen()) {
            place.page = screen->currentPageId();
            place.view = screen->currentViewId();
        }
    }
    return place;
}

void MeetingsOpener::showWaitingRoomForLink(const base::InvitationInfo& invitation)
{
    MainWindow* main = m_facade->window();
    if (main == nullptr || m_facade->isLocked()) {
        return;
    }
    if (auto* room = qobject_cast<MeetingWaitingRoomScreen*>(main->waitingRoomScreen())) {
        room->showInvitation(invitation);
        main->switchToScreen(ScreenId::WaitingRoom);
    }
}

// The window is part of the condition, so callers may use it without a check of their own once
// this returned true.
bool MeetingsOpener::meetingsAvailable() const
{
    const base::AccountManager* accounts = base::AccountManager::instance();
    return m_facade->window() != nullptr && accounts != nullptr && accounts->account() != nullptr &&
           accounts->account()->canUseMeetings();
}

void MeetingsOpener::openMeetingsPage(int tab)
{
    MainWindow* main = m_facade->window();
    // This also covers a null main, which is dereferenced only further down.
    if (!meetingsAvailable()) {
        return;
    }
    m_facade->activateMainWindow();
    // The page is chosen before the main screen is shown, so the user doesn't first see the page
    // that was open before.
    if (auto* screen = qobject_cast<MainScreen*>(main->screen(ScreenId::Main))) {
        screen->openMeetingsPage(tab);
    }
    m_facade->showScreen(ScreenId::Main);
}

void MeetingsOpener::showMeetingRequests()
{
    openMeetingsPage(PageMeetings::InvitationsTab);
}

// The order of the tests matters: a pending request goes to the invitations tab even if it has a
// chat. Otherwise a meeting with a chat goes to the previous tab and one without to the upcoming
// tab.
void MeetingsOpener::showScheduledMeeting(base::meetings::ScheduledMeeting* meeting)
{
    if (meeting == nullptr) {
        return;
    }
    openMeetingsPage(meeting->isPendingRequest() ? PageMeetings::InvitationsTab
                     : meeting->hasChat()        ? PageMeetings::PreviousTab
                                                 : PageMeetings::UpcomingTab);
}

void MeetingsOpener::showStartQuickMeeting()
{
    if (m_facade->window() != nullptr && base::activeContext() != nullptr) {
        m_facade->showDialog(new StartQuickMeetingDialog(), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void MeetingsOpener::showCreateScheduledMeeting()
{
    if (base::Context* context = base::activeContext(); context != nullptr && m_facade->window() != nullptr) {
        m_facade->showDialog(new CreateScheduledMeetingDialog(context), OutsideClick::Closes,
                             OtherDialogs::Kept);
    }
}

void MeetingsOpener::showMeetingShare(base::meetings::ScheduledMeeting* meeting)
{
    // The null check has to come first, since the dialog's constructor reads the meeting's context
    // and id.
    if (meeting != nullptr && meetingsAvailable()) {
        m_facade->showDialog(new MeetingShareDialog(meeting), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void MeetingsOpener::showQuickCallInfo(qint64 chatId, const QString& inviteToken)
{
    if (base::Context* context = base::activeContext(); context != nullptr && meetingsAvailable()) {
        m_facade->showDialog(new QuickCallInfoDialog(context, chatId, inviteToken), OutsideClick::Closes,
                             OtherDialogs::Kept);
    }
}

void MeetingsOpener::showScheduledCall(base::meetings::ScheduledCall* call)
{
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (call == nullptr || manager == nullptr) {
        return;
    }
    // The call's organization is activated first, because the peer info and the calls page that
    // follow are meant for that context.
    manager->activateContext(call->organizationId(), base::PeerId(), false);
    m_facade->activateMainWindow();
    m_facade->showPeerInfo(call->peer(), false);
    // Without a window or main screen only the choice of the calls page is skipped; the facade is
    // asked for the main screen either way.
    if (MainWindow* main = m_facade->window()) {
        if (auto* screen = qobject_cast<MainScreen*>(main->screen(ScreenId::Main))) {
            screen->openCallsPage();
        }
    }
    m_facade->showScreen(ScreenId::Main);
}

} // namespace cvd::gui
