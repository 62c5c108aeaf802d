/*
 * Shows the videos of a call: one local tile that lives as long as the surface, and a remote tile
 * for each subscription that delivers a renderer. start() connects to the calls manager and picks
 * up what already runs; from then on signals create, bind, mute or remove tiles, and stop() undoes
 * it all. Each tile has a role in m_roles, Central, Strip or Corner, and adjustLayout() turns
 * roles into positions, leaving strip and grid tiles to CallVideoLayout. A click changes roles and
 * animates one tile, recorded in m_movingTile and m_tileMove so that layout passes in between do
 * not disturb it.
 */
#include "gui/calls/callvideosurface.h"

#include "base/calls/calldevices.h"
#include "base/calls/callsmanager.h"
#include "base/calls/camerapreview.h"
#include "base/calls/videocapture.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/calls/callvideolayout.h"
#include "gui/calls/videowidget.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QMouseEvent>
#include <QTimer>

namespace cvd::gui {

namespace {

// Room kept free at both ends of the strip or grid, wide enough for a paging button of
// PagingButtonSize.
constexpr int StripInset = 76;
constexpr int PagingButtonSize = 42;
constexpr int PagingButtonOption = 4;

const StylePixmap* icon(IconSlot slot)
{
    return guiStyle().icon(slot);
}

// The empty list takes an icon off again, so callers can pass the current state without a separate
// clearing step.
QList<const StylePixmap*> iconsIf(bool on, IconSlot slot)
{
    return on ? QList<const StylePixmap*>{icon(slot)} : QList<const StylePixmap*>{};
}

// Scales to the largest size that fits with the ratio kept: 640x480 in 1000x600 gives 800x600. A
// size that is not known yet takes the whole bounds.
QSize fitInto(const QSize& size, const QSize& bounds)
{
    return size.isEmpty() ? bounds : size.scaled(bounds, Qt::KeepAspectRatio);
}

QRect centred(const QSize& size, const QRect& in)
{
    return QRect(in.left() + (in.width() - size.width()) / 2, in.top() + (in.height() - size.height()) / 2,
                 size.width(), size.height());
}

} // namespace

// The camera preview comes from CallDevices and may be null, so its users here check it. The
// paging buttons start hidden.
CallVideoSurface::CallVideoSurface(QWidget* parent, const QSize& minimumVideoSize,
                                   const StyleColor& backgroundColor)
    : CVWidget(parent)
    , m_minimumVideoSize(minimumVideoSize)
    , m_backgroundColor(backgroundColor)
    , m_margin(px(4))
    , m_localCamera(calls::CallDevices::installedCameraPreview())
    , m_localTile(new VideoWidget(this, VideoWidget::Local, backgroundColor, StyleColor(Qt::white),
                                  VideoWidget::HideWithoutVideo))
{
    setAccessibleName(tr("Call video"));
    m_localTile->setPreferredSize(minimumVideoSize, false);
    m_localTile->setPlaceholderColor(guiStyle().color(ColorSlot::LightGreyText));
    m_localTile->setRoundedCorners(true);
    m_localTile->setCornerRadius(2 * px(5));
    m_localTile->setCameraPaused(false);
    const auto makeButton = [this](IconSlot slot, const QString& name) {
        auto* button = new IconButton(this, *icon(slot), px(PagingButtonSize),
                                      guiStyle().color(ColorSlot::CallBackground), PagingButtonOption,
                                      guiStyle().color(ColorSlot::CallPanelButton));
        button->setFixedSize(px(PagingButtonSize), px(PagingButtonSize));
        button->setAccessibleName(name);
        button->hide();
        return button;
    };
    m_scrollLeft = makeButton(IconSlot::CallArrowLeft, tr("Previous videos"));
    m_scrollRight = makeButton(IconSlot::CallArrowRight, tr("Next videos"));
    connect(m_scrollLeft, &IconButton::clicked, this, &CallVideoSurface::onButtonScrollVideosLeftClicked);
    connect(m_scrollRight, &IconButton::clicked, this, &CallVideoSurface::onButtonScrollVideosRightClicked);
}

// Runs while the members still exist, so connections and renderers are gone before Qt deletes the
// child tiles.
CallVideoSurface::~CallVideoSurface()
{
    stop();
}

// Looked up afresh on each use and not cached, since the installed call can go away while the
// surface lives. Callers have to expect null.
const calls::CallEntity* CallVideoSurface::call() const
{
    return calls::CallsManager::installedCall();
}

// Without a call a flag reads as not set, so false for CameraMuted can mean either an open camera
// or no call at all.
bool CallVideoSurface::hasFlag(quint32 flag) const
{
    return call() != nullptr && call()->hasFlag(flag);
}

bool CallVideoSurface::isAccepted() const
{
    return call() != nullptr && call()->isAccepted();
}

bool CallVideoSurface::isBroadcast() const
{
    return call() != nullptr && call()->isBroadcast();
}

bool CallVideoSurface::isMultiparty() const
{
    return call() != nullptr && call()->isMultiparty();
}

void CallVideoSurface::subscribeToConference()
{
    if (call() != nullptr) {
        setConferenceCall(call()->conferenceCall());
    }
}

// The connections are collected so that stop() can cut exactly these. Running start() twice
// without stop() would connect twice and handle each signal twice.
void CallVideoSurface::connectManager()
{
    calls::CallsManager* manager = calls::CallsManager::instance();
    if (manager == nullptr) {
        return;
    }
    m_managerConnections.append(connect(manager, &calls::CallsManager::rendererChanged, this,
                                        &CallVideoSurface::onManagerRendererChanged));
    m_managerConnections.append(connect(manager, &calls::CallsManager::subscriptionRendererChanged, this,
                                        &CallVideoSurface::onManagerSubscriptionRendererChanged));
    m_managerConnections.append(connect(manager, &calls::CallsManager::videoMuteChanged, this,
                                        &CallVideoSurface::onManagerVideoMuteChanged));
    m_managerConnections.append(connect(manager, &calls::CallsManager::subscriptionVideoMuteChanged, this,
                                        &CallVideoSurface::onManagerSubscriptionVideoMuteChanged));
    m_managerConnections.append(connect(manager, &calls::CallsManager::subscriptionVideoSwitched, this,
                                        &CallVideoSurface::onSubscriptionVideoSwitched));
}

// Has two paths. An invitation to a multiparty call shows just the camera preview, without a
// layout or manager renderers. Other calls get the layout, the manager signals, the tiles for
// videos already running, and then roles and a first layout.
void CallVideoSurface::start()
{
    const calls::CallEntity* current = call();
    if (current == nullptr) {
        return;
    }
    if (current->isMultiparty() && current->hasFlag(calls::CallEntity::Invited)) {
        if (m_localCamera && base::hasVideoCaptureDevice()) {
            // Connected before the preview starts, so its first renderer is not missed. The queued
            // connection hands the renderer over from the tile's event loop and not from inside
            // the preview's signal.
            connect(m_localCamera.get(), &calls::CameraPreview::rendererChanged, m_localTile,
                    &VideoWidget::setCameraRenderer, Qt::QueuedConnection);
            connect(m_localTile, &VideoWidget::sizeChanged, this, &CallVideoSurface::localVideoSizeChanged);
            if (calls::CallsManager* manager = calls::CallsManager::instance()) {
                m_managerConnections.append(connect(manager, &calls::CallsManager::videoMuteChanged, this,
                                                    &CallVideoSurface::onPreviewMuteChanged));
            }
            if (!current->hasFlag(calls::CallEntity::CameraMuted)) {
                m_localCamera->start();
                onLocalVideoMuteChanged(false);
            } else {
                onLocalVideoMuteChanged(true);
            }
        } else {
            onLocalVideoMuteChanged(true);
        }
        // m_layout stays null on this path, which is why other methods test it before use.
        adjustLayout();
        return;
    }
    // Created before any tile is added, so that the layout passes triggered below can use it. It
    // keeps a reference to m_remoteTiles, not a copy.
    m_layout = std::make_unique<CallVideoLayout>(this, m_remoteTiles, m_margin);
    subscribeToConference();
    connectManager();
    if (!current->isMultiparty()) {
        // The renderer may have arrived before the signals were connected, so it is fetched here.
        // If it is null no tile is made, and the mute call below finds nothing to change.
        if (const calls::CallControl* control = calls::CallControl::instance()) {
            onRemoteVideoRendererChanged(control->renderer(rtclib::RemoteVideoRenderer),
                                         rtclib::RemoteVideoRenderer);
        }
        onRemoteVideoMuteChanged(current->hasFlag(calls::CallEntity::RemoteVideoOff));
    } else if (const calls::CallsManager* manager = calls::CallsManager::instance()) {
        // A surface started during the call shows the subscriptions that run already.
        manager->forEachSubscriptionRenderer([this](tsubscriptionid subscriptionId,
                                                    rtclib::VideoRendererPtr renderer,
                                                    rtclib::VideoRendererType type) {
            // To onRemoteVideoRendererChanged() a null renderer means removal, which could take
            // away a tile made a moment ago for another renderer type of the same subscription.
            if (renderer) {
                onRemoteVideoRendererChanged(renderer, type, subscriptionId);
            }
        });
    }
    refreshLocalVideo();
    // Roles come after the tiles exist, because the first remote tile becomes the central one. The
    // state is applied after that, as an ending state clears the tiles again.
    connectTiles(true);
    assignInitialRoles();
    onCallStateChanged(current->state());
    updateAllVideosDisabled();
    updateAllRemoteVideosDisabled();
    adjustLayout();
}

// Can be called more than once, since a second run finds the lists empty.
void CallVideoSurface::stop()
{
    // Cut first, so no manager signal can add a tile while the rest is taken down.
    for (const QMetaObject::Connection& c : std::as_const(m_managerConnections)) {
        disconnect(c);
    }
    m_managerConnections.clear();
    connectTiles(false);
    if (m_localCamera) {
        disconnect(m_localCamera.get(), nullptr, m_localTile, nullptr);
        m_localCamera->stop();
    }
    m_localTile->detachRenderers();
    m_localRenderer.reset();
    // Deletion is deferred because a tile may still be in the middle of delivering one of its own
    // signals.
    for (VideoWidget* tile : std::as_const(m_remoteTiles)) {
        tile->detachRenderers();
        tile->deleteLater();
    }
    m_remoteTiles.clear();
    m_subscriptions.clear();
    m_roles.clear();
    m_movingTile = nullptr;
    m_tileMove = NoMove;
    // The layout goes last, after the moving state that refers to its tiles has been reset.
    m_layout.reset();
}

void CallVideoSurface::onCallStateChanged(CallStates state)
{
    switch (state) {
    case CallStates::INACTIVE:
    case CallStates::UPGRADING:
    case CallStates::ERROR:
    case CallStates::DISCONNECTING:
        // The call is ending or being replaced: renderers are let go at once, the remote tiles
        // leave the view and the local tile returns to the corner.
        m_localTile->setVideoDisabled(true);
        for (VideoWidget* tile : std::as_const(m_remoteTiles)) {
            tile->detachRenderers();
            tile->setVideoDisabled(true);
            tile->hide();
        }
        setTileRole(m_localTile, Corner);
        m_remoteTiles.clear();
        m_subscriptions.clear();
        m_scrollLeft->hide();
        m_scrollRight->hide();
        break;
    case CallStates::CONNECTING:
    case CallStates::PREACTIVE:
    case CallStates::ACTIVE:
        // The flags are read again here, because they may have changed since start(). In a call of
        // two the single remote tile follows RemoteVideoOff; multiparty tiles follow their
        // participants instead.
        m_localTile->setVideoDisabled(hasFlag(calls::CallEntity::CameraMuted));
        if (!isMultiparty() && !m_remoteTiles.isEmpty()) {
            m_remoteTiles.first()->setVideoDisabled(hasFlag(calls::CallEntity::RemoteVideoOff));
        }
        // Repeated on each of these states, so a conference that was absent in start() is picked
        // up once the call has one.
        subscribeToConference();
        break;
    default:
        break;
    }
}

void CallVideoSurface::onManagerRendererChanged(rtclib::VideoRendererPtr renderer,
                                                rtclib::VideoRendererType type)
{
    // The local renderer is remembered as a fallback for refreshLocalVideo(). A local screen
    // renderer is ignored.
    if (type == rtclib::LocalCameraRenderer) {
        m_localRenderer = renderer;
        refreshLocalVideo();
    } else if (type == rtclib::RemoteVideoRenderer || type == rtclib::RemoteScreenRenderer) {
        onRemoteVideoRendererChanged(renderer, type);
    }
}

void CallVideoSurface::onManagerSubscriptionRendererChanged(cvd::tsubscriptionid subscriptionId,
                                                            rtclib::VideoRendererPtr renderer,
                                                            rtclib::VideoRendererType type)
{
    onRemoteVideoRendererChanged(renderer, type, subscriptionId);
}

// The signal's own value is unused; the state is taken from the call's flags, which cover camera
// and screen together.
void CallVideoSurface::onManagerVideoMuteChanged(rtclib::VideoRendererType type, bool)
{
    if (type == rtclib::LocalCameraRenderer || type == rtclib::LocalScreenRenderer) {
        refreshLocalVideo();
    } else {
        if (VideoWidget* tile = isMultiparty() ? nullptr : tileOf(OneToOneSubscription)) {
            // A screen the peer stopped sharing keeps its track, which sends black frames.
            tile->setScreenPaused(hasFlag(calls::CallEntity::RemoteDesktopOff));
        }
        // The peer counts as muted when both camera and screen are off. If the camera goes off
        // while a screen is shared, the result is false and the tile stays.
        onRemoteVideoMuteChanged(hasFlag(calls::CallEntity::RemoteVideoOff) &&
                                 hasFlag(calls::CallEntity::RemoteDesktopOff));
    }
}

void CallVideoSurface::onManagerSubscriptionVideoMuteChanged(cvd::tsubscriptionid subscriptionId,
                                                             bool videoMuted)
{
    onRemoteVideoMuteChanged(videoMuted, subscriptionId);
}

// Connected just on the invitation path of start(), where the surface itself has to switch the
// preview camera on and off.
void CallVideoSurface::onPreviewMuteChanged(rtclib::VideoRendererType type, bool isMuted)
{
    if (type != rtclib::LocalCameraRenderer || !m_localCamera) {
        return;
    }
    if (isMuted) {
        m_localCamera->stop();
    } else {
        m_localCamera->start();
    }
    onLocalVideoMuteChanged(isMuted);
}

// Asks the call control for the renderer first and falls back to the last one signalled. A muted
// camera gives the tile a null renderer, so no old picture source stays attached.
void CallVideoSurface::refreshLocalVideo()
{
    const bool muted = hasFlag(calls::CallEntity::CameraMuted);
    rtclib::VideoRendererPtr renderer;
    if (!muted) {
        if (const calls::CallControl* control = calls::CallControl::instance()) {
            renderer = control->renderer(rtclib::LocalCameraRenderer);
        }
        if (!renderer) {
            renderer = m_localRenderer;
        }
    }
    m_localTile->setCameraRenderer(renderer);
    onLocalVideoMuteChanged(muted);
}

// In a call of two the first remote tile is meant, whatever id it carries. The result is null when
// there is no such tile.
VideoWidget* CallVideoSurface::tileOf(qint32 subscriptionId) const
{
    if (subscriptionId == OneToOneSubscription) {
        return m_remoteTiles.value(0);
    }
    return m_subscriptions.value(subscriptionId);
}

void CallVideoSurface::onRemoteVideoRendererChanged(rtclib::VideoRendererPtr renderer,
                                                    rtclib::VideoRendererType type)
{
    onRemoteVideoRendererChanged(renderer, type, OneToOneSubscription);
}

// One entry point for a video that appears, changes or ends. An unknown subscription gets a tile,
// a known one gets the new renderer and is bound to its participant again, and a null renderer
// removes the tile. Id 0 stands for no subscription and is ignored.
void CallVideoSurface::onRemoteVideoRendererChanged(rtclib::VideoRendererPtr renderer,
                                                    rtclib::VideoRendererType type, qint32 subscriptionId)
{
    if (subscriptionId == 0) {
        return;
    }
    VideoWidget* tile = tileOf(subscriptionId);
    if (tile == nullptr) {
        createRemoteTile(renderer, type, subscriptionId);
        return;
    }
    if (type == rtclib::RemoteVideoRenderer) {
        tile->setCameraRenderer(renderer);
    } else {
        tile->setScreenRenderer(renderer);
    }
    if (renderer) {
        bindTileToParticipant(tile, call() != nullptr ? call()->subscriptionParticipant(subscriptionId)
                                                      : base::CallParticipantId());
        return;
    }
    // Taken from the tile, because tileOf() can return the first tile for OneToOneSubscription
    // without comparing ids.
    const qint32 key = tile->subscriptionId();
    const QList<VideoWidget*> gone = m_subscriptions.values(key);
    for (VideoWidget* t : gone) {
        // deleteLater() leaves the tile alive until the event loop runs, so its signals are cut
        // and each list or pointer that names it is cleared now. A pointer left behind would
        // dangle at the next layout.
        connectRemoteTile(t, false);
        t->detachRenderers();
        m_remoteTiles.removeAll(t);
        m_roles.remove(t);
        if (t == m_movingTile) {
            m_movingTile = nullptr;
            m_tileMove = NoMove;
        }
        t->deleteLater();
    }
    m_subscriptions.remove(key);
    // Needed here because adjustLayout() does not touch the buttons once a single remote tile is
    // left, and they would stay on screen.
    if (m_remoteTiles.size() <= 6) {
        m_scrollLeft->hide();
        m_scrollRight->hide();
    }
    adjustLayout();
    updateAllVideosDisabled();
    updateAllRemoteVideosDisabled();
}

// A tile is made when there is something to show, so a null renderer adds none. In a multiparty
// call it is visible at once; in a call of two it stays hidden while the peer's video is off.
void CallVideoSurface::createRemoteTile(const rtclib::VideoRendererPtr& renderer,
                                        rtclib::VideoRendererType type, qint32 subscriptionId)
{
    if (!renderer) {
        return;
    }
    auto* tile = new VideoWidget(this, m_backgroundColor, StyleColor(Qt::white), 0, subscriptionId);
    const bool visible = isMultiparty() || !hasFlag(calls::CallEntity::RemoteVideoOff);
    tile->setVisible(visible);
    tile->setCameraPaused(!visible);
    tile->setVideoDisabled(!visible);
    m_remoteTiles.append(tile);
    m_subscriptions.insert(subscriptionId, tile);
    // Strip is enough even for the first tile: centralTile() treats a lone Strip tile as the main
    // one. When a second tile arrives neither is Central, and both go into the grid.
    setTileRole(tile, Strip);
    // Connected before the renderer is set, so signals the tile sends while taking it are heard.
    connectRemoteTile(tile, true);
    if (type == rtclib::RemoteVideoRenderer) {
        tile->setCameraRenderer(renderer);
    } else {
        tile->setScreenRenderer(renderer);
    }
    if (visible && tile->isVideoDisabled()) {
        tile->setVideoDisabled(false);
    }
    bindTileToParticipant(tile, call() != nullptr ? call()->subscriptionParticipant(subscriptionId)
                                                  : base::CallParticipantId());
    adjustLayout();
    updateAllVideosDisabled();
    updateAllRemoteVideosDisabled();
}

// Copies a participant's state onto a tile. Without a conference, an id or a match, p is empty:
// speaking mark, hand icon and caller are cleared and the method returns early. In a call of two
// that keeps the paused state set by the mute handlers.
void CallVideoSurface::bindTileToParticipant(VideoWidget* tile, const base::CallParticipantId& participant)
{
    base::ConferenceCall* conference = conferenceCall();
    const Participant p =
        conference != nullptr && !participant.isNull() ? conference->participant(participant) : Participant();
    // A tile made or switched while its participant speaks or asks to speak shows it from the start.
    tile->setSpeaking(p && p->isSpeaking());
    tile->setHandIcons(iconsIf(p && p->isRequestedToSpeak(), IconSlot::RaiseHandSmall));
    if (!p) {
        tile->setCaller(nullptr);
        return;
    }
    tile->setCameraPaused(p->isCameraMuted());
    tile->setScreenPaused(p->isScreenMuted());
    tile->setStatusIcons(iconsIf(p->isAudioMuted(), IconSlot::CallAudioOffSmall));
    tile->setCaller(p->callerUser());
}

// Handles a subscription that now carries another participant: its tiles stay in place and are
// bound anew. Nothing happens for a call of two, a null participant, an unknown subscription or an
// organization that cannot be found.
void CallVideoSurface::onSubscriptionVideoSwitched(cvd::tsubscriptionid subscriptionId,
                                                   base::CallParticipantId participantId)
{
    if (subscriptionId == OneToOneSubscription || participantId.isNull() || call() == nullptr ||
        base::findContext(call()->organizationId()) == nullptr || !m_subscriptions.contains(subscriptionId) ||
        conferenceCall() == nullptr) {
        return;
    }
    const Participant p = conferenceCall()->participant(participantId);
    if (p) {
        const QList<VideoWidget*> tiles = m_subscriptions.values(subscriptionId);
        for (VideoWidget* tile : tiles) {
            bindTileToParticipant(tile, participantId);
            if (p->callerUser() != nullptr) {
                // With all videos muted there is no new picture to switch to, so the tile is
                // marked as muted.
                if (p->isAllVideoMuted()) {
                    tile->setVideoMuted(true);
                } else {
                    tile->switchCaller(p->callerUser());
                }
            }
        }
    }
    adjustLayout();
}

// A participant can have several tiles; the first in list order is returned. onSpeakingChanged()
// reorders that list, so which one comes first can change during the call.
VideoWidget* CallVideoSurface::firstRemoteTileOf(const base::CallParticipantId& participant) const
{
    for (VideoWidget* tile : m_remoteTiles) {
        if (tile->participantId() == participant) {
            return tile;
        }
    }
    return nullptr;
}

// Clears the caller on all tiles of the participant but keeps the tiles. They go when their
// subscription reports a null renderer.
void CallVideoSurface::forgetParticipant(const Participant& participant)
{
    for (VideoWidget* tile : std::as_const(m_remoteTiles)) {
        if (tile->participantId() == participant->id()) {
            tile->setCaller(nullptr);
        }
    }
    adjustLayout();
}

void CallVideoSurface::onParticipantLeaving(const Participant& participant)
{
    forgetParticipant(participant);
}

void CallVideoSurface::onParticipantDisconnected(const Participant& participant)
{
    forgetParticipant(participant);
}

void CallVideoSurface::onVideoPublishedChanged(const Participant&)
{
    adjustLayout();
}

void CallVideoSurface::onAudioMutedChanged(const Participant& participant)
{
    if (VideoWidget* tile = firstRemoteTileOf(participant->id())) {
        tile->setStatusIcons(iconsIf(participant->isAudioMuted(), IconSlot::CallAudioOffSmall));
    }
}

void CallVideoSurface::onCameraMutedChanged(const Participant& participant)
{
    if (VideoWidget* tile = firstRemoteTileOf(participant->id())) {
        tile->setCameraPaused(participant->isCameraMuted());
    }
}

void CallVideoSurface::onScreenMutedChanged(const Participant& participant)
{
    if (VideoWidget* tile = firstRemoteTileOf(participant->id())) {
        tile->setScreenPaused(participant->isScreenMuted());
    }
}

void CallVideoSurface::onRequestedToSpeakChanged(const Participant& participant)
{
    if (VideoWidget* tile = firstRemoteTileOf(participant->id())) {
        tile->setHandIcons(iconsIf(participant->isRequestedToSpeak(), IconSlot::RaiseHandSmall));
    }
}

void CallVideoSurface::onSpeakingChanged(const Participant& participant)
{
    VideoWidget* tile = firstRemoteTileOf(participant->id());
    if (tile == nullptr) {
        return;
    }
    tile->setSpeaking(participant->isSpeaking());
    if (participant->isSpeaking()) {
        // A speaker moves to the front of the list, so [A, B, C] becomes [C, A, B] when C speaks,
        // and among equal ratios the layout places it first. Falling silent does not move it back,
        // and roles stay as they are.
        m_remoteTiles.move(m_remoteTiles.indexOf(tile), 0);
        adjustLayout();
    }
}

// Returns early when nothing changes, which spares a layout pass and a signal. A local tile in the
// centre gives up that place first, so the layout below already treats it as a corner tile.
void CallVideoSurface::onLocalVideoMuteChanged(bool isMuted)
{
    if (isMuted == m_localTile->isVideoDisabled()) {
        return;
    }
    if (roleOf(m_localTile) == Central) {
        setTileRole(m_localTile, Corner);
    }
    m_localTile->setVideoDisabled(isMuted);
    adjustLayout();
    updateAllVideosDisabled();
}

void CallVideoSurface::onRemoteVideoMuteChanged(bool isMuted)
{
    onRemoteVideoMuteChanged(isMuted, OneToOneSubscription);
}

void CallVideoSurface::onRemoteVideoMuteChanged(bool isMuted, qint32 subscriptionId)
{
    VideoWidget* tile = tileOf(subscriptionId);
    if (tile == nullptr) {
        return;
    }
    // In a multiparty call the tile stays in the layout and is marked as muted, with its camera
    // and screen states read from the participant. In a call of two, below, the tile itself is
    // hidden.
    if (isMultiparty()) {
        base::ConferenceCall* conference = conferenceCall();
        const Participant p =
            conference != nullptr ? conference->participant(tile->participantId()) : Participant();
        if (p) {
            tile->setCameraPaused(p->isCameraMuted());
            tile->setScreenPaused(p->isScreenMuted());
        }
        if (isMuted != tile->isVideoMuted()) {
            tile->setVideoMuted(isMuted);
        }
        return;
    }
    // Both states are compared because either can be out of step. isHidden() tells whether the
    // tile itself was hidden, so a surface not shown yet does not count as a difference.
    if (isMuted != tile->isVideoDisabled() || isMuted != tile->isHidden()) {
        tile->setVisible(!isMuted);
        tile->setCameraPaused(isMuted);
        tile->setVideoDisabled(isMuted);
        adjustLayout();
        updateAllVideosDisabled();
        updateAllRemoteVideosDisabled();
    }
}

// With no remote tiles this is true, so losing the last one is reported like switching off the
// last video.
bool CallVideoSurface::areAllRemoteVideosDisabled() const
{
    for (VideoWidget* tile : m_remoteTiles) {
        if (!tile->isVideoDisabled()) {
            return false;
        }
    }
    return true;
}

// Emits on a change only, so it can be called after any event that might matter.
void CallVideoSurface::updateAllRemoteVideosDisabled()
{
    const bool disabled = areAllRemoteVideosDisabled();
    if (disabled != m_allRemoteVideosDisabled) {
        m_allRemoteVideosDisabled = disabled;
        emit allRemoteVideosDisabled(disabled);
    }
}

// The same for the local and remote videos together; callers run it after the tile states are
// settled, as it reads them directly.
void CallVideoSurface::updateAllVideosDisabled()
{
    const bool disabled = m_localTile->isVideoDisabled() && areAllRemoteVideosDisabled();
    if (disabled != m_allVideosDisabled) {
        m_allVideosDisabled = disabled;
        emit allVideosDisabled(disabled);
    }
}

// In an accepted broadcast that this side started, the local video takes the centre. Otherwise it
// goes to the corner, the first remote tile becomes central and the rest form the strip.
void CallVideoSurface::assignInitialRoles()
{
    const calls::CallEntity* current = call();
    if (current != nullptr && current->isAccepted() && current->isBroadcast() && !current->isIncoming()) {
        setTileRole(m_localTile, Central);
        return;
    }
    setTileRole(m_localTile, Corner);
    for (int i = 0; i < m_remoteTiles.size(); ++i) {
        setTileRole(m_remoteTiles.at(i), i == 0 ? Central : Strip);
    }
}

// A tile's first role is not a change, so adjustSubstreams() runs when a known tile moves to a
// different role.
void CallVideoSurface::setTileRole(VideoWidget* tile, int role)
{
    const auto it = m_roles.find(tile);
    const bool changed = it != m_roles.end() && it.value() != role;
    m_roles.insert(tile, role);
    if (changed) {
        adjustSubstreams(tile, role);
    }
}

// A lone remote tile with role Strip counts as central unless the local tile holds the centre.
// Beyond that the first tile with role Central wins, so callers must demote the old one before
// promoting another. Null means that no tile is central and the remote tiles share a grid.
VideoWidget* CallVideoSurface::centralTile() const
{
    if (m_remoteTiles.size() == 1) {
        VideoWidget* only = m_remoteTiles.first();
        if (roleOf(only) == Strip && roleOf(m_localTile) != Central) {
            return only;
        }
    }
    for (auto it = m_roles.cbegin(); it != m_roles.cend(); ++it) {
        if (it.value() == Central) {
            return it.key();
        }
    }
    return nullptr;
}

// A fifth of the parent's height, or 2/5 for portrait video, but not below the minimum: a parent
// 800 px high gives 160 or 320.
int CallVideoSurface::smallTileHeight(bool portrait) const
{
    const int parentHeight = parentWidget() != nullptr ? parentWidget()->height() : 0;
    return qMax(m_minimumVideoSize.height(), portrait ? int(parentHeight / 2.5) : parentHeight / 5);
}

// Until a frame is visible the minimum video size supplies the ratio, so a tile has a usable shape
// from the start.
float CallVideoSurface::tileAspectRatio(VideoWidget* tile) const
{
    const QSize frame = tile->videoFrameSize();
    if (tile->hasVisibleVideo() && !frame.isEmpty()) {
        return float(frame.width()) / float(frame.height());
    }
    return m_minimumVideoSize.height() > 0
               ? float(m_minimumVideoSize.width()) / float(m_minimumVideoSize.height())
               : 0.0f;
}

// Places all tiles from roles and the current move, and is run again after nearly any change. It
// settles m_centralRect first, directly or after CallVideoLayout has placed strip or grid, and
// then places the central and corner tiles.
void CallVideoSurface::adjustLayout()
{
    const QRect s = rect();
    if (!s.isValid()) {
        return;
    }
    // Before the call is accepted just the local preview is shown, centred in the surface.
    if (!isAccepted() && !isBroadcast()) {
        m_localTile->setRoundedCorners(true);
        m_localTile->move(centred(m_localTile->size(), s).topLeft());
        return;
    }
    VideoWidget* central = centralTile();
    bool strip = false;
    int h = 0;
    if (m_remoteTiles.size() <= 1 && roleOf(m_localTile) != Central) {
        m_centralRect = s;
    } else if (m_layout) {
        // A strip is used while some tile is central, or already while one is on its way there, so
        // the animation aims at the final central area. During a move back the grid is laid out
        // instead, since that is where the layout will end.
        strip = (central != nullptr && (m_movingTile == nullptr || m_tileMove == StripToCentre)) ||
                (m_movingTile == m_localTile && m_tileMove == CornerToCentre);
        const int inset = px(StripInset) + m_margin;
        // Space for the paging buttons is taken from both ends, in the grid just when there are
        // more videos than tiles.
        const int d = strip || hasMoreVideosThanTiles() ? inset : 0;
        const int parentHeight = parentWidget() != nullptr ? parentWidget()->height() / 5 : 0;
        // Strip height is one small tile plus a gap above and below: with a parent 800 px high, a
        // smaller minimum and spacing 4, it is 160 + 8 = 168.
        h = qMax(m_minimumVideoSize.height(), parentHeight) + 2 * m_layout->spacing();
        QRect stripRect;
        if (strip) {
            // The local tile sits in the top right corner beside the strip, so its width is taken
            // off the strip.
            const int w = m_localTile->hasVisibleVideo() && central != m_localTile ? m_localTile->width() : 0;
            stripRect = QRect(s.left() + d, s.top(), s.width() - 2 * d - w, h);
        } else {
            stripRect = s.adjusted(d, 0, -d, 0);
        }
        m_layout->setFitVideo(strip);
        m_layout->setLineCount(strip ? 1 : 0);
        // With the local tile in the centre the strip holds all remote tiles. A remote tile on its
        // way back keeps a reserved cell, which becomes its animation target; a remote tile in the
        // centre is left out and the others close up.
        if (central == m_localTile) {
            m_layout->setExcludedTile(nullptr, false);
        } else if (m_tileMove == CentreBack && m_movingTile != nullptr) {
            m_layout->setExcludedTile(m_movingTile, true);
        } else {
            m_layout->setExcludedTile(central, false);
        }
        m_layout->layout(stripRect);
        m_layout->fadeIn();
        updateScrollButtons(strip);
        const QRect content = m_layout->contentRect();
        // isVisibleTo() is also true for a button that will appear once the surface itself is
        // shown, so the buttons are placed before that.
        if (m_scrollLeft->isVisibleTo(this)) {
            m_scrollLeft->move(content.left() - m_scrollLeft->width(),
                               stripRect.top() + (stripRect.height() - m_scrollLeft->height()) / 2);
            m_scrollLeft->raise();
        }
        if (m_scrollRight->isVisibleTo(this)) {
            m_scrollRight->move(content.right(),
                                stripRect.top() + (stripRect.height() - m_scrollLeft->height()) / 2);
            m_scrollRight->raise();
        }
        // The rest of the surface below the strip. For 1000x800, margin 4 and h 168 this is
        // 992x628 at (4, 168).
        m_centralRect = s.adjusted(m_margin, strip ? h : m_margin, -m_margin, -m_margin);
    }
    if (m_movingTile != nullptr && m_tileMove == CentreBack) {
        m_movingTile->raise();
    }
    for (auto it = m_roles.cbegin(); it != m_roles.cend(); ++it) {
        // The animation controls the moving tile's geometry; placing it here would make it jump.
        if (it.key() != m_movingTile) {
            placeTile(it.key(), it.value(), strip);
        }
    }
}

// Places the main tile and the corner tile. Other strip tiles return at once, because
// CallVideoLayout has placed them already. The test for main follows the same rule as
// centralTile().
void CallVideoSurface::placeTile(VideoWidget* tile, int role, bool strip)
{
    const QRect s = rect();
    const bool main = role == Central || (role == Strip && m_remoteTiles.size() == 1 &&
                                          tile == m_remoteTiles.first() && roleOf(m_localTile) != Central);
    if (!main && role != Corner) {
        return;
    }
    const bool remote = tile->kind() == VideoWidget::Remote;
    // Counts as filling when no more than 6 px are missing in each direction. A central area as
    // large as the surface passes; in a surface 1000 px wide, 992 falls short of 994.
    const bool fills =
        main && m_centralRect.width() >= s.width() - 1 - 5 && m_centralRect.height() >= s.height() - 1 - 5;
    tile->setUpscaleAllowed(false);
    if (remote) {
        tile->setSquareBottom(fills);
        tile->setRoundedCorners(!(main && m_remoteTiles.size() <= 1));
    }
    tile->setMainTile(main);
    tile->setHoverEnabled(!(main && m_remoteTiles.size() <= 1));
    if (main) {
        // The size is set before centring, since the tile may not take the full area and
        // tile->size() has to be the final one.
        tile->setPreferredSize(m_centralRect.size(), true);
        tile->move(centred(tile->size(), m_centralRect).topLeft());
        return;
    }
    // Beside a strip the portrait height is not used, so the local tile keeps to the height the
    // strip was given.
    const bool portrait = !strip && tile->height() > tile->width();
    const int ch = smallTileHeight(portrait);
    // The width follows from height and ratio: 160 px high at 16:9 gives 284, cut down from 284.4.
    tile->setPreferredSize(QSize(int(tileAspectRatio(tile) * float(ch)), ch), false);
    tile->move(s.topRight().x() - (tile->width() + m_margin), s.top() + m_margin);
    tile->raise();
}

// True where the point hits no local tile of an accepted call, no shown remote tile and no paging
// button. The central tile is tested separately, which covers a local tile in the centre of a
// broadcast.
bool CallVideoSurface::isEmptyAreaAt(const QPoint& point) const
{
    if (isAccepted() && m_localTile->isVisible() && m_localTile->geometry().contains(point)) {
        return false;
    }
    VideoWidget* central = centralTile();
    for (VideoWidget* tile : m_remoteTiles) {
        if (tile->isVisible() && tile->geometry().contains(point) &&
            (roleOf(tile) == Strip || tile == central)) {
            return false;
        }
    }
    if (central != nullptr && central->isVisible() && central->geometry().contains(point)) {
        return false;
    }
    for (const IconButton* button : {m_scrollLeft, m_scrollRight}) {
        if (button->isVisible() && button->geometry().contains(point)) {
            return false;
        }
    }
    return true;
}

// Looks for the role Central itself, so a lone Strip tile that centralTile() would report gives an
// invalid size here.
QSize CallVideoSurface::centralVideoFrameSize() const
{
    for (auto it = m_roles.cbegin(); it != m_roles.cend(); ++it) {
        if (it.value() == Central) {
            return it.key()->videoFrameSize();
        }
    }
    return {};
}

// Returns 0 both when nothing is central and when the local tile is, as neither has a remote
// subscription.
qint32 CallVideoSurface::centralSubscriptionId() const
{
    VideoWidget* central = centralTile();
    return central != nullptr && central->kind() == VideoWidget::Remote ? central->subscriptionId() : 0;
}

bool CallVideoSurface::hasVisibleRemoteVideo() const
{
    for (VideoWidget* tile : m_remoteTiles) {
        if (tile->hasVisibleVideo()) {
            return true;
        }
    }
    return false;
}

bool CallVideoSurface::hasVisibleCentralVideo() const
{
    VideoWidget* central = centralTile();
    return central != nullptr && central->hasVisibleVideo();
}

bool CallVideoSurface::hasVisibleVideo(qint32 subscriptionId) const
{
    VideoWidget* tile = tileOf(subscriptionId);
    return tile != nullptr && tile->hasVisibleVideo();
}

QSize CallVideoSurface::localVideoFrameSize() const
{
    return m_localTile->videoFrameSize();
}

// Qt hands an ignored mouse event on to the parent widget. With forwarding on, moves over a tile
// reach the surface, which ignores them in turn and lets its own parent see them. Mouse tracking
// delivers moves without a pressed button.
void CallVideoSurface::setMouseMoveForwarding(bool forward)
{
    m_mouseMoveForwarding = forward;
    setAttribute(Qt::WA_MouseTracking, forward);
    m_localTile->setIgnoreMouseMoves(forward);
    for (VideoWidget* tile : std::as_const(m_remoteTiles)) {
        tile->setIgnoreMouseMoves(forward);
    }
}

void CallVideoSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouseMoveForwarding) {
        event->ignore();
    } else {
        event->accept();
    }
}

void CallVideoSurface::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    adjustLayout();
}

qint32 CallVideoSurface::subscriptionIdOf(const base::CallParticipantId& participant) const
{
    VideoWidget* tile = firstRemoteTileOf(participant);
    return tile != nullptr ? tile->subscriptionId() : 0;
}

// Acts as a click on the tile, so the conditions of onTileClicked() apply, and selecting the tile
// that is already central sends it back.
void CallVideoSurface::selectRemoteVideo(qint32 subscriptionId)
{
    if (VideoWidget* tile = tileOf(subscriptionId)) {
        onTileClicked(tile);
    }
}

void CallVideoSurface::selectRemoteVideo()
{
    if (!m_remoteTiles.isEmpty()) {
        onTileClicked(m_remoteTiles.first());
    }
}

void CallVideoSurface::ensureVideoLayoutVisible()
{
    // With fewer than two remote tiles the layout does not place them, so there is nothing to fade
    // in or page through.
    if (m_remoteTiles.size() >= 2 && m_layout) {
        m_layout->fadeIn();
        updateScrollButtons(centralTile() != nullptr);
    }
}

// Works when a remote tile is central and shows someone else. If the participant has a tile of
// their own, that one is moved to the centre. Otherwise the central tile is bound to them and its
// subscription is passed to switchSubscriptionTo().
void CallVideoSurface::showParticipantInCentralVideo(const base::CallParticipantId& participant)
{
    VideoWidget* central = centralTile();
    if (central == nullptr || central->kind() != VideoWidget::Remote ||
        central->participantId() == participant) {
        return;
    }
    if (VideoWidget* showing = firstRemoteTileOf(participant)) {
        onTileClicked(showing);
        return;
    }
    bindTileToParticipant(central, participant);
    switchSubscriptionTo(central->subscriptionId(), participant);
}

// A click on the central tile sends it back; when there is none, onTileClicked() ignores the null.
void CallVideoSurface::releaseCentralVideo()
{
    onTileClicked(centralTile());
}

// Moves a tile according to its role: corner to centre, centre back, or strip to centre. Each move
// records the tile and the direction, runs adjustLayout() to learn the target, and animates; the
// callback clears the record and lays out again. Tiles without visible video are ignored, as are
// clicks before the call is accepted or broadcast.
void CallVideoSurface::onTileClicked(VideoWidget* tile)
{
    if (tile == nullptr || !tile->hasVisibleVideo() || (!isAccepted() && !isBroadcast())) {
        return;
    }
    VideoWidget* central = centralTile();
    const int role = roleOf(tile);
    if (role == Corner) {
        tile->setUpscaleAllowed(true);
        tile->setHoverEnabled(false);
        // The remote tile in the centre steps down now, while the local tile becomes Central in
        // the callback. Until then CornerToCentre makes adjustLayout() lay out the strip, so
        // m_centralRect is already the final one.
        if (central != nullptr && central->kind() == VideoWidget::Remote) {
            setTileRole(central, Strip);
        }
        m_movingTile = tile;
        m_tileMove = CornerToCentre;
        adjustLayout();
        const QRect target = centred(fitInto(tile->size(), m_centralRect.size()), m_centralRect);
        tile->animateTo(target, [this, tile] {
            setTileRole(tile, Central);
            m_movingTile = nullptr;
            m_tileMove = NoMove;
            adjustLayout();
        });
    } else if (role == Central || (tile == central && role == Strip)) {
        if (tile != central) {
            return;
        }
        if (tile->kind() == VideoWidget::Remote) {
            // With a single remote tile there is no grid to go back to.
            if (m_remoteTiles.size() < 2) {
                return;
            }
            // The role changes before the layout pass, so no tile is central and the grid is laid
            // out with a cell kept for this one. That cell is the animation target.
            setTileRole(tile, Strip);
            m_movingTile = tile;
            m_tileMove = CentreBack;
            adjustLayout();
            const QRect target = m_layout ? m_layout->excludedTileRect() : tile->geometry();
            if (m_layout) {
                m_layout->fadeIn();
            }
            updateScrollButtons(centralTile() != nullptr);
            tile->animateTo(target, [this] {
                m_movingTile = nullptr;
                m_tileMove = NoMove;
                adjustLayout();
                emit centralVideoDeactivated();
            });
        } else {
            // The local tile keeps its role until the callback, yet CentreBack already turns the
            // strip into a grid for the remote tiles.
            m_movingTile = tile;
            m_tileMove = CentreBack;
            adjustLayout();
            tile->setUpscaleAllowed(false);
            tile->raise();
            const bool portrait = tile->width() < tile->height();
            const int ch = smallTileHeight(portrait);
            const int cw = qRound(tileAspectRatio(tile) * float(ch));
            // The + 1 makes up for right() being the last pixel inside: at 1000 px wide, margin 4
            // and cw 284, x is 712 and 4 px stay free on the right.
            const QRect target(rect().right() - m_margin - cw + 1, rect().top() + m_margin, cw, ch);
            tile->animateTo(target, [this, tile] {
                setTileRole(tile, Corner);
                m_movingTile = nullptr;
                m_tileMove = NoMove;
                adjustLayout();
            });
        }
    } else if (role == Strip) {
        // The old central tile steps down first, so that two tiles do not hold the centre at once.
        // The local tile goes to the corner, a remote one to the strip.
        if (central != nullptr) {
            setTileRole(central, central == m_localTile ? Corner : Strip);
        }
        m_movingTile = tile;
        m_tileMove = StripToCentre;
        // Once central, the tile is excluded from the layout and its fade steps pass it by, so a
        // half finished fade would otherwise stay on it.
        tile->setOpacity(1.0f);
        setTileRole(tile, Central);
        adjustLayout();
        // Uses the frame's shape, not the small tile's. A 1280x720 frame in a 992x628 area at (4,
        // 168) becomes 992x558 at (4, 203).
        const QRect target = centred(fitInto(tile->videoFrameSize(), m_centralRect.size()), m_centralRect);
        tile->setUpscaleAllowed(true);
        tile->setHoverEnabled(false);
        tile->animateTo(target, [this] {
            m_movingTile = nullptr;
            m_tileMove = NoMove;
            adjustLayout();
            emit centralVideoActivated();
        });
    } else {
        return;
    }
    // Reached when a move has begun; ignored clicks return earlier and send no signal.
    emit videoClicked(tile->subscriptionId());
}

void CallVideoSurface::connectTiles(bool on)
{
    // Dropping old connections first lets this be called again without a click being handled
    // twice. It also removes the size forwarding that the invitation path of start() set up.
    disconnect(m_localTile, nullptr, this, nullptr);
    if (on) {
        connect(m_localTile, &VideoWidget::clicked, this, [this] { onTileClicked(m_localTile); });
        connect(m_localTile, &VideoWidget::sizeChanged, this, [this](QSize size) {
            // adjustLayout() may resize the local tile, which would send sizeChanged again and
            // recurse. The earlier blocking state is restored afterwards, not simply switched off.
            const bool blocked = m_localTile->blockSignals(true);
            adjustLayout();
            emit localVideoSizeChanged(size);
            m_localTile->blockSignals(blocked);
        });
    }
    for (VideoWidget* tile : std::as_const(m_remoteTiles)) {
        connectRemoteTile(tile, on);
    }
}

void CallVideoSurface::connectRemoteTile(VideoWidget* tile, bool on)
{
    disconnect(tile, nullptr, this, nullptr);
    if (!on) {
        return;
    }
    // Queued, so a resize made by adjustLayout() is answered after that pass has ended and not
    // from inside it.
    connect(tile, &VideoWidget::sizeChanged, this, &CallVideoSurface::adjustLayout, Qt::QueuedConnection);
    connect(tile, &VideoWidget::clicked, this, [this, tile] { onTileClicked(tile); });
    const qint32 id = tile->subscriptionId();
    connect(tile, &VideoWidget::hovered, this, [this, id] { onTileHovered(id); });
    // These two signals are followed in multiparty calls; in a call of two the mute handlers
    // decide whether the tile is shown.
    if (isMultiparty()) {
        connect(tile, &VideoWidget::videoStarted, this, [this, tile] { onTileVideoStarted(tile); });
        connect(tile, &VideoWidget::videoDisabled, this, [this, tile] { onTileVideoDisabled(tile); });
    }
}

// Hovering brings the tiles and paging buttons up when the layout is in use; the signal goes out
// in either case.
void CallVideoSurface::onTileHovered(qint32 subscriptionId)
{
    if (m_remoteTiles.size() >= 2 && m_layout) {
        m_layout->fadeIn();
        updateScrollButtons(centralTile() != nullptr);
    }
    emit videoHovered(subscriptionId);
}

} // namespace cvd::gui
