#pragma once

#include "base/calls/callguimode.h"
#include "base/calls/videorenderertype.h"
#include "base/objects/callparticipantid.h"
#include "gui/calls/callpeerwidget.h"
#include "gui/widgets/animatedvalue.h"

#include <QTimer>

namespace cvd::gui {

class CallControlPanel;
class CallEventManager;
class CallMicrophoneMonitor;
class ParticipantTile;
class CallVideoSurface;
class FlatButton;
class IconButton;

// The body of every call presentation (the call screen, the call dialog and the floating call
// window): the video surface, the control row, the broadcast badges and the muted hint; the
// peer's avatar, name and call status while no video fills the surface; the control row kept in
// view or slid away in full screen. It serves the current call and an announced conference
// invitation. Its mode is fixed: 1 call screen, 2 call dialog, 3 floating window, 4 sharing
// strip (controls only), 5 full screen.
class CallWidget : public CallPeerWidget
{
    Q_OBJECT

public:
    static constexpr int InvitationTimeoutMs = 30000;
    // How long the ring waits past its end while Accept is held down.
    static constexpr int AcceptGraceMs = 1000;
    static constexpr int HidePanelMs = 1000;
    static constexpr int PanelSlideMs = 300;

    CallWidget(QWidget* parent, CallGuiMode mode, const QSize& localVideoSize);
    ~CallWidget() override;

    CallGuiMode mode() const { return m_mode; }
    void initialize();
    void reset();
    void setFullScreenMode(bool on);
    void setOpacity(double opacity) { m_opacity = opacity; }
    void setCornerRadius(int radius);
    void setChatChecked(bool checked);
    void setWebViewChecked(bool checked);
    void setParticipantsChecked(bool checked);
    bool isDragArea(const QPoint& point) const;
    int controlPanelHeight() const;
    int minimumPanelWidth() const;
    int minimumCallHeight() const;
    bool hasLocalVideo() const;
    QSize localVideoFrameSize() const;
    void setLocalVideoPreferredSize(const QSize& size, bool exact);
    bool hasCentralVideo() const;
    qint32 centralSubscriptionId() const;
    void showParticipantInCentralVideo(const base::CallParticipantId& participant);
    void showVideoGrid();
    qint32 subscriptionIdOf(const base::CallParticipantId& participant) const;

    base::CVPeerData* peer() const { return m_peer; }
    CallVideoSurface* videoSurface() const { return m_videoSurface; }
    CallControlPanel* controlPanel() const { return m_controlPanel; }
    CallMicrophoneMonitor* microphoneMonitor() const { return m_microphone; }
    const QList<ParticipantTile*>& participantTiles() const { return m_participantTiles; }
    CallEventManager* eventManager() const { return m_eventManager; }
    FlatButton* liveBadge() const { return m_liveBadge; }
    FlatButton* viewersBadge() const { return m_viewersBadge; }
    QTimer& invitationTimer() { return m_invitationTimer; }
    QTimer& hidePanelTimer() { return m_hidePanelTimer; }
    int panelVisibleHeight() const { return m_panelVisibleHeight.value(); }

    void onContextCleared() override;
    void onContextDestroyed() override;
    void onPeerInfoUpdated(quint64 value) override;
    void onCallStateChanged(CallStates state) override;
    void onParticipantsChanged() override;
    void onConferenceCallChanged() override;

signals:
    void localVideoSizeChanged(QSize size);
    void chatToggled(bool checked);
    void participantsToggled(bool checked);
    void webViewToggled(bool checked);
    void centralVideoActivated();
    void centralVideoDeactivated();
    void videoClicked(qint32 subscriptionId);
    void videoHovered(qint32 subscriptionId);
    void scrollVideosButtonClicked(int direction);

public slots:
    void layoutContent();
    void updatePeerAvatar();
    void showControlPanelAnim();
    void hideControlPanelAnim();
    void onVideoClicked();
    void onDropCall();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onManagerVideoMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted);

private:
    void updateStatusText();
    void updateBroadcastBadges();
    bool coversVideo() const;
    void goBack();
    void acceptConferenceInvitation();
    void onInvitationTimeout();
    // A conference with no video showing has a tile per other participant on its stage.
    bool showsParticipantTiles() const;
    void updateParticipantTiles();

    CallGuiMode m_mode;
    QSize m_localVideoSize;
    double m_opacity = 1.0;
    AnimatedValue<int> m_panelVisibleHeight;
    QTimer m_hidePanelTimer;
    int m_lastCallState = 0;
    CallVideoSurface* m_videoSurface;
    CallControlPanel* m_controlPanel;
    FlatButton* m_liveBadge;
    FlatButton* m_viewersBadge;
    CallMicrophoneMonitor* m_microphone;
    CallEventManager* m_eventManager;
    // The announced invitation the 30-second timer belongs to.
    QTimer m_invitationTimer;
    qint64 m_invitationCallId = 0;
    QList<QMetaObject::Connection> m_panelConnections;
    QList<ParticipantTile*> m_participantTiles;
};

} // namespace cvd::gui
