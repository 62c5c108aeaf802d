#pragma once

#include "base/calls/callstates.h"
#include "base/calls/callwatcher.h"
#include "base/calls/videorenderertype.h"
#include "base/objects/callparticipantid.h"
#include "base/objects/conferencecallsubscriber.h"
#include "gui/style/stylecolor.h"
#include "gui/widgets/cvwidget.h"

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QPointer>

#include <memory>

namespace cvd::calls {
class CallEntity;
class CameraPreview;
} // namespace cvd::calls

namespace cvd::gui {

class CallVideoLayout;
class IconButton;
class VideoWidget;

// The video area of a call: the local camera as one tile, each remote video subscription as
// another, one of them large in the centre, the local tile small in the top-right corner and
// the other remote tiles as a grid or, beside a central video, as a scrolling strip along the
// top with paging buttons. It follows the process-wide calls manager (its renderer, mute and
// subscription signals), the current call's state and the conference call's participants. Every
// tile is a VideoWidget: a recorder draws the surface with QWidget::render or reads each tile's
// frame().
class CallVideoSurface : public CVWidget, public calls::CallWatcher, public base::ConferenceCallSubscriber
{
    Q_OBJECT

public:
    enum TileRole : int
    {
        NoRole = 0,
        Corner = 1,
        Central = 2,
        Strip = 3,
    };
    enum TileMove : int
    {
        NoMove = 0,
        CornerToCentre = 1,
        CentreBack = 2,
        StripToCentre = 3,
    };
    // The subscription id of a one-to-one call's remote tile.
    static constexpr qint32 OneToOneSubscription = 2147483647;
    static constexpr int SubstreamDelayMs = 1200;

    CallVideoSurface(QWidget* parent, const QSize& minimumVideoSize, const StyleColor& backgroundColor);
    ~CallVideoSurface() override;

    void start();
    void stop();

    bool isEmptyAreaAt(const QPoint& point) const;
    QSize centralVideoFrameSize() const;
    qint32 centralSubscriptionId() const;
    bool hasVisibleRemoteVideo() const;
    bool hasVisibleCentralVideo() const;
    bool hasVisibleVideo(qint32 subscriptionId) const;
    bool areAllRemoteVideosDisabled() const;
    QSize localVideoFrameSize() const;
    void setMouseMoveForwarding(bool forward);
    void showParticipantInCentralVideo(const base::CallParticipantId& participant);
    void releaseCentralVideo();
    qint32 subscriptionIdOf(const base::CallParticipantId& participant) const;
    void setPagingButtonsSuppressed(bool suppressed) { m_pagingButtonsSuppressed = suppressed; }

    bool hasMoreVideosThanTiles() const;
    void updateScrollButtons(bool central);
    void scrollVideos(int direction);
    void adjustSubstreams(VideoWidget* tile, int role);

    VideoWidget* localTile() const { return m_localTile; }
    const QList<VideoWidget*>& remoteTiles() const { return m_remoteTiles; }
    VideoWidget* tileOf(qint32 subscriptionId) const;
    int roleOf(VideoWidget* tile) const { return m_roles.value(tile, NoRole); }
    VideoWidget* centralTile() const;
    QRect centralRect() const { return m_centralRect; }
    CallVideoLayout* videoLayout() const { return m_layout.get(); }
    IconButton* scrollLeftButton() const { return m_scrollLeft; }
    IconButton* scrollRightButton() const { return m_scrollRight; }

    void onCallStateChanged(CallStates state) override;
    void onParticipantLeaving(const Participant& participant) override;
    void onParticipantDisconnected(const Participant& participant) override;
    void onVideoPublishedChanged(const Participant& participant) override;
    void onAudioMutedChanged(const Participant& participant) override;
    void onCameraMutedChanged(const Participant& participant) override;
    void onScreenMutedChanged(const Participant& participant) override;
    void onRequestedToSpeakChanged(const Participant& participant) override;
    void onSpeakingChanged(const Participant& participant) override;

signals:
    void localVideoSizeChanged(QSize size);
    void videoClicked(qint32 subscriptionId);
    void videoHovered(qint32 subscriptionId);
    void allVideosDisabled(bool disabled);
    void allRemoteVideosDisabled(bool disabled);
    void centralVideoActivated();
    void centralVideoDeactivated();
    void scrollVideosButtonClicked(int direction);

public slots:
    void adjustLayout();
    void selectRemoteVideo(qint32 subscriptionId);
    void selectRemoteVideo();
    void ensureVideoLayoutVisible();
    void onLocalVideoMuteChanged(bool isMuted);
    void onRemoteVideoMuteChanged(bool isMuted, qint32 subscriptionId);
    void onRemoteVideoMuteChanged(bool isMuted);
    void onRemoteVideoRendererChanged(cvd::rtclib::VideoRendererPtr renderer,
                                      cvd::rtclib::VideoRendererType type, qint32 subscriptionId);
    void onRemoteVideoRendererChanged(cvd::rtclib::VideoRendererPtr renderer,
                                      cvd::rtclib::VideoRendererType type);
    void onSubscriptionVideoSwitched(cvd::tsubscriptionid subscriptionId,
                                     cvd::base::CallParticipantId participantId);
    void onButtonScrollVideosLeftClicked();
    void onButtonScrollVideosRightClicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onManagerRendererChanged(cvd::rtclib::VideoRendererPtr renderer,
                                  cvd::rtclib::VideoRendererType type);
    void onManagerSubscriptionRendererChanged(cvd::tsubscriptionid subscriptionId,
                                              cvd::rtclib::VideoRendererPtr renderer,
                                              cvd::rtclib::VideoRendererType type);
    void onManagerVideoMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted);
    void onManagerSubscriptionVideoMuteChanged(cvd::tsubscriptionid subscriptionId, bool videoMuted);
    void onPreviewMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted);

private:
    const calls::CallEntity* call() const;
    bool hasFlag(quint32 flag) const;
    bool isAccepted() const;
    bool isBroadcast() const;
    bool isMultiparty() const;
    void subscribeToConference();
    void connectManager();
    void refreshLocalVideo();
    void connectTiles(bool on);
    void connectRemoteTile(VideoWidget* tile, bool on);
    void assignInitialRoles();
    void setTileRole(VideoWidget* tile, int role);
    void createRemoteTile(const rtclib::VideoRendererPtr& renderer, rtclib::VideoRendererType type,
                          qint32 subscriptionId);
    void bindTileToParticipant(VideoWidget* tile, const base::CallParticipantId& participant);
    void updateAllVideosDisabled();
    void updateAllRemoteVideosDisabled();
    void onTileClicked(VideoWidget* tile);
    void onTileHovered(qint32 subscriptionId);
    void onTileVideoDisabled(VideoWidget* tile);
    void onTileVideoStarted(VideoWidget* tile);
    void placeTile(VideoWidget* tile, int role, bool strip);
    int smallTileHeight(bool portrait) const;
    float tileAspectRatio(VideoWidget* tile) const;
    VideoWidget* firstRemoteTileOf(const base::CallParticipantId& participant) const;
    void forgetParticipant(const Participant& participant);
    void switchSubscriptionTo(qint32 subscriptionId, const base::CallParticipantId& participant);
    void switchSubscriptionSubstream(qint32 subscriptionId, CallVideoSubstream substream);
    void unsubscribeVideo(qint32 subscriptionId);
    bool switchToAnotherVideo(qint32 subscriptionId);

    QSize m_minimumVideoSize;
    StyleColor m_backgroundColor;
    int m_margin;
    std::unique_ptr<calls::CameraPreview> m_localCamera;
    VideoWidget* m_localTile;
    rtclib::VideoRendererPtr m_localRenderer;
    QList<VideoWidget*> m_remoteTiles;
    QMultiMap<qint32, VideoWidget*> m_subscriptions;
    QMap<VideoWidget*, int> m_roles;
    std::unique_ptr<CallVideoLayout> m_layout;
    bool m_mouseMoveForwarding = false;
    bool m_allVideosDisabled = false;
    bool m_allRemoteVideosDisabled = false;
    VideoWidget* m_movingTile = nullptr;
    int m_tileMove = NoMove;
    QRect m_centralRect;
    IconButton* m_scrollLeft;
    IconButton* m_scrollRight;
    bool m_pagingButtonsSuppressed = false;
    QList<QMetaObject::Connection> m_managerConnections;
};

} // namespace cvd::gui
