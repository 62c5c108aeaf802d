#pragma once

#include "base/context/contextmember.h"
#include "gui/calls/meetingcountdowntimer.h"
#include "gui/screens/abstractscreen.h"

namespace cvd::base {
class Context;
class InvitationInfo;
} // namespace cvd::base

namespace cvd::gui {

class IconButton;
class Label;

// Screen 6 of the main window: a meeting joined before its conference call exists waits here
// with its avatar, title, start and countdown. It leaves by itself, once: into the meeting's call
// (the microphone and the camera off) when the meeting's chat gets a conference call, to the main
// screen when a meeting without chat is cancelled. Back ends the waiting.
class MeetingWaitingRoomScreen : public AbstractScreen, public base::ContextMember
{
    Q_OBJECT

public:
    static constexpr int Margin = 36;
    static constexpr int Gap = 16;
    static constexpr int AvatarSide = 100;

    MeetingWaitingRoomScreen(QWidget* parent, base::Context* context,
                             MeetingCountdownTimer::Now now = MeetingCountdownTimer::Now());

    void showMeeting(base::meetings::ScheduledMeeting* meeting);
    void showInvitation(const base::InvitationInfo& invitation);
    // Seconds since 1970; 0 empties the information line.
    void setStartTime(qint64 seconds);

    // 0 when not waiting.
    qint64 awaitedMeetingId() const { return m_awaitedMeetingId; }
    QRect avatarRect() const { return m_avatarRect; }
    // The initials the placeholder shows when the creator is not known.
    QString placeholderText() const;
    IconButton* backButton() const { return m_backButton; }
    Label* titleLabel() const { return m_titleLabel; }
    Label* infoLabel() const { return m_infoLabel; }
    MeetingCountdownTimer* countdown() const { return m_countdown; }

    void prepareToShow() override;
    void onHidden() override {}
    bool isStartupScreen() const override { return false; }

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting) override;

protected:
    void showChildren() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutScreen();
    // The context's calls controller awaits the meeting, or none.
    void setAwaited(qint64 meetingId);
    // Joins the call when the meeting's chat is the peer and has a conference call; where it cannot
    // (a guest's context), leaves for the call screen's join page.
    bool joinStartedCall(base::meetings::ScheduledMeeting* meeting, const base::CVPeerData* peer);

    qint64 m_awaitedMeetingId = 0;
    // The creator is looked up when painted, so a user gone from the registry is never touched.
    qint64 m_creatorId = 0;
    QRect m_avatarRect;
    IconButton* m_backButton;
    Label* m_titleLabel;
    Label* m_infoLabel;
    MeetingCountdownTimer* m_countdown;
};

} // namespace cvd::gui
