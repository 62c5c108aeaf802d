/*
 * Runs the single current call, one-to-one or conference, as a state machine around one call
 * record. Signals from the media connections arrive queued, are checked against the record's state
 * and then stored in it, sent to the server through the RPC sender, or turned into a new state.
 * State changes start and stop the timers that ping, give up or finish the call, and INACTIVE
 * wipes everything for the next one. User actions on microphone, camera and screen change a flag
 * in the record first, then the connection, then tell the server when the call is far enough
 * along.
 */
#include "calls/callsengine.h"

#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/calls/callscreenhooks.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "calls/callsmodule.h"
#include "calls/callsrpcsender.h"
#include "calls/logcategories.h"
#include "calls/rtclib/rtclib.h"
#include "calls/signalingpayloads.h"
#include "core/applog.h"
#include "core/datetimeutils.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "tl/core/error.h"
#include "tl/generated/tl.h"

#include <QDateTime>
#include <QPointer>

#include <utility>

namespace cvd::calls {

namespace {

constexpr const char* DesktopStream = "CVDSK-media-stream";
constexpr const char* CameraTrack = "CVDSK-camera-track";
constexpr const char* ScreenTrack = "CVDSK-screencast-track";
constexpr const char* FakeCameraTrack = "CVDSK-fake-camera-track";

// The host asked to end the meeting for everybody and the server refused.
void showMeetingNotFinished(const Error& error)
{
    if (base::ApiUi* ui = base::ApiUi::instance()) {
        const bool unsupported =
            error.code() == errorCodeForTypeId(tl::TL_errorBadRequestFeatureNotSupported::TypeId);
        ui->showErrorMessage(
            unsupported
                ? CallsEngine::tr("The meeting was not ended for everybody: the "
                                  "server does not support this.")
                : CallsEngine::tr("The meeting was not ended for everybody: %1").arg(error.toString()),
            QString());
    }
}

void setCallActive(bool active)
{
    // With no RTC manager there is nothing to tell, and the call is skipped.
    if (rtclib::IRtcManager* manager = rtclib::GetRtcManager()) {
        manager->setCallActive(active);
    }
}

void hideWhiteboard()
{
    // The hook is optional, so it is tested before it is called.
    if (CallScreenHooks::whiteboard().hide) {
        CallScreenHooks::whiteboard().hide();
    }
}

} // namespace

CallsEngine* CallsEngine::instance()
{
    // The static initializer runs once, on the first call, and also registers the engine as the
    // CallsManager instance. The engine is not deleted here, so the pointer stays valid until the
    // program ends.
    static CallsEngine* const engine = [] {
        auto* made = new CallsEngine();
        CallsManager::setInstance(made);
        return made;
    }();
    return engine;
}

CallsEngine::CallsEngine()
    : m_oneToOneRtc(CallRtc::OneToOne, 0)
    , m_audioRoomRtc(CallRtc::AudioRoom, 0)
    , m_videoPublishRtc(CallRtc::VideoPublish, 0)
    , m_peerRefreshTimer(this)
    , m_pingTimer(this)
    , m_dropTimer(this)
    , m_finishTimer(this)
{
    m_dropTimer.setObjectName(QStringLiteral("dropTimer"));
    m_dropTimer.setSingleShot(true);
    // Started on CONNECTING and again on RECONNECTING, stopped on ACTIVE: it fires when a first or
    // a lost connection has not come up within acceptTimeout seconds.
    connect(&m_dropTimer, &QTimer::timeout, this, [this] { dropCall(CallDropType::DropForAll); });
    m_pingTimer.setObjectName(QStringLiteral("pingTimer"));
    connect(&m_pingTimer, &QTimer::timeout, this, [this] { sender()->sendPing(); });
    m_peerRefreshTimer.setObjectName(QStringLiteral("peerRefreshTimer"));
    m_peerRefreshTimer.setInterval(PeerRefreshMs);
    connect(&m_peerRefreshTimer, &QTimer::timeout, this, [this] { refreshPeer(); });
    m_finishTimer.setObjectName(QStringLiteral("finishTimer"));
    m_finishTimer.setSingleShot(true);
    connect(&m_finishTimer, &QTimer::timeout, this, [this] {
        // This timer also closes calls in DISCONNECTING and ERROR. A drop is sent from here just
        // for a hand-over, because dropCall() enters that state without sending one.
        if (call().state() == CallStates::HANDING_OVER) {
            log(logcat::CallsManager, LogLevel::Warn, 0,
                "no word from the server on the handed-over call, it is taken down");
            // The user leaves for good: the server is not left with a participant who is gone.
            if (!call().key().isPending()) {
                sender()->sendDrop();
            }
        }
        call().setState(CallStates::INACTIVE);
    });
    connectRtc(&m_oneToOneRtc);
    connectRtc(&m_audioRoomRtc);
    connectRtc(&m_videoPublishRtc);
    // Queued signals carry copies of their arguments, so these types have to be known to Qt's
    // meta-type system before a connection reports anything.
    qRegisterMetaType<rtclib::VideoRendererPtr>("rtclib::VideoRendererPtr");
    qRegisterMetaType<rtclib::VideoRendererType>("rtclib::VideoRendererType");
    qRegisterMetaType<CallRtc>("CallRtc");
    qRegisterMetaType<qint32>("tsubscriptionid");
}

CallsEngine::~CallsEngine()
{
    reset();
}

// A sender set in m_sender takes precedence over the shared instance. The choice is made anew on
// each call, so callers need not keep the pointer.
ICallsRpcSender* CallsEngine::sender()
{
    return m_sender != nullptr ? m_sender : CallsRpcSender::instance();
}

// Wires one connection's signals to the engine's handlers. Type and subscription id are captured
// here, once, so the handlers can tell which connection spoke. Delivery is queued: a handler may
// release connections without running inside the signal of one, but the call may have changed by
// then, which is why handlers look at the record's state again.
void CallsEngine::connectRtc(RtcProxy* proxy)
{
    const CallRtc t = proxy->rtcType();
    const tsubscriptionid s = proxy->subscriptionId();
    // A released subscription's connection still reports what was under way: its id would come
    // back into the call record, the next call's too, and hold one of the six slots.
    const QPointer<RtcProxy> source(proxy);
    // Two checks for a subscription: the proxy still exists, and it is the one now registered
    // under its id. If subscription 7 was removed and made again, a late report of the old proxy
    // finds a different proxy under 7 and is dropped. The three fixed connections are members of
    // the engine and pass without a check.
    const auto current = [this, source, t, s] {
        return t != CallRtc::VideoSubscription || (source && subscriptionRtc(s) == source);
    };
    connect(
        proxy, &RtcProxy::offerReady, this, [this, t](const QString& offer) { handleOfferReady(t, offer); },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::answerReady, this,
        [this, t, s, current](const QString& answer, tsubscriptionid) {
            if (current()) {
                handleAnswerReady(t, answer, s);
            }
        },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::candidateReady, this,
        [this, t, s, current](const QString& candidate, tsubscriptionid) {
            if (current()) {
                handleCandidateReady(t, candidate, s);
            }
        },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::connected, this,
        [this, t, current] {
            if (current()) {
                handleConnected(t);
            }
        },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::disconnected, this,
        [this, t, current] {
            if (current()) {
                handleDisconnected(t);
            }
        },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::error, this,
        [this, t, current](const QString& text) {
            if (current()) {
                handleError(t, text);
            }
        },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::closed, this,
        [this, t, s, current] {
            if (current()) {
                handleClosed(t, s);
            }
        },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::statsTextReportReady, this,
        [this, t, s, current](const QString& report) {
            if (current()) {
                handleStatsReport(t, s, report);
            }
        },
        Qt::QueuedConnection);
    if (t == CallRtc::VideoSubscription) {
        connect(proxy, &RtcProxy::subscriptionRendererChanged, this,
                &CallsEngine::subscriptionRendererChanged, Qt::QueuedConnection);
    } else {
        connect(proxy, &RtcProxy::rendererChanged, this, &CallsEngine::rendererChanged, Qt::QueuedConnection);
    }
}

// A one-to-one call has its renderers on one connection. In a conference the local ones come from
// the publishing connection, and the remote video from the subscription with the given id. An id
// of 0, an unknown id or a request for the remote screen gives null there;
// forEachSubscriptionRenderer() is the way to the remote screens.
rtclib::VideoRendererPtr CallsEngine::renderer(rtclib::VideoRendererType type,
                                               tsubscriptionid subscriptionId) const
{
    if (!currentCall().isMultiparty()) {
        return m_oneToOneRtc.renderer(type);
    }
    if (type == rtclib::LocalCameraRenderer || type == rtclib::LocalScreenRenderer) {
        return m_videoPublishRtc.renderer(type);
    }
    const RtcProxy* proxy = subscriptionId != 0 ? subscriptionRtc(subscriptionId) : nullptr;
    return type == rtclib::RemoteVideoRenderer && proxy != nullptr ? proxy->renderer(type) : nullptr;
}

void CallsEngine::forEachSubscriptionRenderer(
    const std::function<void(tsubscriptionid, rtclib::VideoRendererPtr, rtclib::VideoRendererType)>& f) const
{
    for (const auto& [id, entry] : m_subscriptionRtcs) {
        // The video renderer is passed on even when it is null, the screen renderer only when
        // there is one, so f has to cope with a null video. It must not add or remove
        // subscriptions, as the loop is walking their container.
        f(id, entry.proxy->renderer(rtclib::RemoteVideoRenderer), rtclib::RemoteVideoRenderer);
        if (rtclib::VideoRendererPtr screen = entry.proxy->renderer(rtclib::RemoteScreenRenderer)) {
            f(id, screen, rtclib::RemoteScreenRenderer);
        }
    }
}

RtcProxy* CallsEngine::subscriptionRtc(tsubscriptionid subscriptionId) const
{
    const auto it = m_subscriptionRtcs.find(subscriptionId);
    // The entry keeps ownership: the pointer is good until the subscription is removed or reset()
    // clears the container.
    return it != m_subscriptionRtcs.end() ? it->second.proxy.get() : nullptr;
}

// Does the work that goes with entering a state: timers, camera, server messages and cleanup.
// Since INACTIVE ends in reset(), code that sets that state must not count on the record's
// contents afterwards.
void CallsEngine::onCallStateChanged(CallStates state)
{
    CallEntity& record = call();
    switch (state) {
    case CallStates::INACTIVE:
        log(logcat::CallsManager, LogLevel::Info, 0, "call state: INACTIVE");
        setCallActive(false);
        // The summary and the rating read the record, so both come before reset() empties it.
        logSummary();
        if (record.isStatisticsReportDue()) {
            askForRating();
        }
        reset();
        break;
    case CallStates::CONNECTING: {
        log(logcat::CallsManager, LogLevel::Info, 0, "state: CONNECTING");
        const config::ServerConfig& config = config::serverConfig();
        const qint32 timeout = record.isMultiparty() ? config.conferenceTimeout : config.callTimeout;
        // The interval in milliseconds is half the timeout in seconds, so one lost ping does not
        // use up the time: 20 gives 10000 ms. A timeout of 1 would give 500 and is raised to 1000.
        m_pingTimer.start(std::max(1000, timeout * 500));
        m_dropTimer.start(config.acceptTimeout * 1000);
        break;
    }
    case CallStates::PREACTIVE:
        log(logcat::CallsManager, LogLevel::Info, 0, "call state: PREACTIVE");
        m_oneToOneRtc.setCameraEnabled(!record.hasFlag(CallEntity::CameraMuted));
        break;
    case CallStates::ACTIVE:
        log(logcat::CallsManager, LogLevel::Info, 0, "call state: ACTIVE");
        if (!record.isMultiparty()) {
            m_oneToOneRtc.setCameraEnabled(!record.hasFlag(CallEntity::CameraMuted));
        } else if (std::exchange(m_cameraUnreported, false)) {
            sender()->sendConferenceCallMuteVideo(record.hasFlag(CallEntity::CameraMuted));
        }
        m_peerRefreshTimer.start();
        // Just the limit on connecting is lifted. The ping timer started in CONNECTING keeps
        // running through ACTIVE and RECONNECTING.
        m_dropTimer.stop();
        setCallActive(true);
        break;
    case CallStates::RECONNECTING:
        log(logcat::CallsManager, LogLevel::Warn, 0, "call state: RECONNECTING");
        // A lost connection gets the full acceptTimeout again, however long the call has lasted.
        m_dropTimer.start(config::serverConfig().acceptTimeout * 1000);
        break;
    case CallStates::UPGRADING:
        log(logcat::CallsManager, LogLevel::Info, 0, "call state: UPGRADING");
        sender()->cancelPendingRequests();
        // Releasing the connection on purpose must not be heard as a failure: a closed signal
        // would lead handleClosed() to drop the call that is being upgraded. Signals are unblocked
        // at once because the object is a member and serves later calls too.
        m_oneToOneRtc.blockSignals(true);
        m_oneToOneRtc.release();
        m_oneToOneRtc.blockSignals(false);
        m_pingTimer.stop();
        m_dropTimer.stop();
        m_peerRefreshTimer.stop();
        hideWhiteboard();
        break;
    case CallStates::DISCONNECTING:
    case CallStates::ERROR:
        if (state == CallStates::DISCONNECTING) {
            log(logcat::CallsManager, LogLevel::Info, 0, "call state: FINISHED");
        } else {
            log(logcat::CallsManager, LogLevel::Error, 0, "call state: ERROR");
        }
        m_pingTimer.stop();
        m_dropTimer.stop();
        m_peerRefreshTimer.stop();
        if (state == CallStates::DISCONNECTING && !m_droppedByRemote && record.isMultiparty() &&
            m_videoPublishRtc.hasConnection()) {
            // The server allows the drop of a published video; without its word the call ends
            // after a while all the same.
            m_finishTimer.start(FinishFallbackMs);
        } else {
            m_finishTimer.start(FinishDelayMs);
        }
        break;
    case CallStates::HANDING_OVER:
        // The server ends a handed-over conference; without its word the call would block every
        // later start, so it ends here after a while.
        m_finishTimer.start(FinishFallbackMs);
        break;
    default:
        break;
    }
    // Runs after the state's own work, so on INACTIVE it sees the engine already reset.
    updateRecording();
}

// Returns the engine to its state between calls. The same object serves one call after another, so
// a new member that belongs to a call has to be cleared here, or its value leaks into the next
// call.
void CallsEngine::reset()
{
    setConferenceCall(nullptr);
    CallEntity& record = call();
    record.reset();
    // A reply still on its way belongs to the call that ended and must not act on the next one.
    sender()->cancelPendingRequests();
    m_oneToOneRtc.release();
    m_audioRoomRtc.release();
    m_videoPublishRtc.release();
    for (auto& [id, entry] : m_subscriptionRtcs) {
        entry.proxy->release();
        // Emitted while the entry is still in the container; a directly connected slot must not
        // change the subscriptions here.
        emit subscriptionRemoved(id);
    }
    // From here on the lookup by id finds nothing, so reports of these connections still waiting
    // in the event queue fail the check made in connectRtc().
    m_subscriptionRtcs.clear();
    m_requestedParticipants.clear();
    m_recordedParticipant = base::CallParticipantId();
    m_droppedByRemote = false;
    m_callerRelayOnly = false;
    m_cameraUnreported = false;
    m_renegotiationOffered = false;
    m_peerRenegotiation.clear();
    m_candidatesBeforeRenegotiation = 0;
    m_conferenceJoined = false;
    m_peerRefreshTimer.stop();
    m_pingTimer.stop();
    m_dropTimer.stop();
    m_finishTimer.stop();
    hideWhiteboard();
}

// Asks the user for a rating and sends it together with the call's statistics. Key and report are
// copied into the callback, because the record is reset right after this returns while the rating
// may come much later.
void CallsEngine::askForRating()
{
    const CallEntity& record = currentCall();
    if (!CallScreenHooks::ratingPrompt()) {
        log(logcat::CallsManager, LogLevel::Info, 0, "askForRating()", "nobody asks for the rating");
        return;
    }
    const QString report =
        record.report(record.isMultiparty() ? CallRtc::AudioRoom : CallRtc::OneToOne, true);
    const CallKey key = record.key();
    CallScreenHooks::ratingPrompt()(this, [this, key, report](float rating) {
        // With an empty report the rating is not sent either.
        if (!report.isEmpty()) {
            sender()->sendStatsAndRating(key, rating, report);
        }
    });
}

void CallsEngine::logSummary()
{
    const CallEntity& record = currentCall();
    const auto line = [](const auto&... parts) {
        AppLog::instance()->write(nullptr, LogLevel::Plain, false, 0, parts...);
    };
    line("**************************************");
    line("*           Call Summary             *");
    line("**************************************");
    // The log is uploaded: the peer goes in by its id, never by its name.
    if (base::Context* context = base::findContext(record.organizationId())) {
        if (context->model()->peer(record.peerId()) != nullptr) {
            line("  peer = rid:", record.peerId().id);
        } else {
            line("  peer unknown, rid =", record.peerId().id);
        }
    }
    line("call_id =", quint64(record.callId()));
    line("is_accepted =", record.isAccepted() ? 1 : 0);
    line("activated_at =", formatDateTimeEnglish(QDateTime::fromSecsSinceEpoch(record.activatedAt()),
                                                 QStringLiteral("MMMM d hh:mm:ss")));
    line("duration =", record.duration());
    // The report is uploaded with the log: its ICE passwords and addresses stay out.
    line(payload::redacted(record.fullReport()));
    line("**************************************\n");
}

// Ends the call in one of three ways. A scheduled meeting ended for everybody waits for the
// server's consent, a moderator who leaves hands the conference over, and the rest is dropped and
// goes to DISCONNECTING at once. Nothing happens when the call is not active.
void CallsEngine::dropCall(CallDropType dropType)
{
    CallEntity& record = call();
    if (!record.isActive()) {
        return;
    }
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("call was dropped ( [callId] = %1, [call duration] = %2 )")
            .arg(record.key().toString())
            .arg(record.duration()));
    // A scheduled meeting ends for everybody with its conference, never with a one-to-one call
    // whose user happens to have the meeting chat's id.
    const bool meetingChat = record.isMultiparty() && record.peerId().kind == base::PeerId::Chat;
    if (dropType == CallDropType::DropForAll && meetingChat) {
        if (base::Context* context = base::findContext(record.organizationId())) {
            for (const base::meetings::ScheduledMeeting* meeting : context->model()->scheduledMeetings()) {
                // The first meeting with this chat's id is taken and ends the search through the
                // return below. When none matches, the call is dropped like an ordinary one.
                if (meeting->chatId() != record.peerId().id) {
                    continue;
                }
                // The call goes on until the server has ended the meeting: a refusal leaves the
                // host in it, told why.
                const qint64 id = meeting->id();
                const CallKey key = record.key();
                context->apiWrapper()->finishScheduledMeeting(
                    id,
                    [engine = QPointer<CallsEngine>(this), id, key] {
                        log(logcat::CallsManager, LogLevel::Info, 0, "Scheduled meeting finished [ id =", id,
                            "]");
                        // The answer may come after the engine is gone; the guarded pointer is
                        // null then.
                        if (engine == nullptr) {
                            return;
                        }
                        CallEntity& finished = engine->call();
                        // By the time of the answer the user may be in another call, which must go
                        // on: the key taken at the request has to match, and the call must still
                        // be active.
                        if (finished.key() == key && finished.isActive()) {
                            finished.setState(CallStates::DISCONNECTING);
                        }
                    },
                    [](const Error& error) { showMeetingNotFinished(error); });
                return;
            }
        }
    }
    // Applies to leaving only: with DropForAll the same moderator takes the ordinary path below,
    // and the conference is dropped.
    if (record.isModerated() && record.isInitiator() && dropType == CallDropType::Leave) {
        // The conference goes on without its moderator once the server has changed its type.
        if (!record.key().isPending()) {
            sender()->sendConferenceCallSetType(base::ConferenceCallType::Democracy);
        }
        record.setState(CallStates::HANDING_OVER);
        return;
    }
    // A pending key means the server does not have the call yet, so there is nothing to drop
    // there. The state changes either way.
    if (!record.key().isPending()) {
        sender()->sendDrop();
    }
    record.setState(CallStates::DISCONNECTING);
}

// Ends the call without the usual wait: dropCall() does the server's part, and INACTIVE follows
// immediately, whose reset() stops the finish timer that DISCONNECTING may have started.
void CallsEngine::deactivate()
{
    dropCall(CallDropType::DropForAll);
    call().setState(CallStates::INACTIVE);
}

void CallsEngine::setErrorState(bool dropCall)
{
    CallEntity& record = call();
    if (!record.isActive()) {
        return;
    }
    // The drop goes out before the state changes. ERROR then starts the finish timer, which takes
    // the call to INACTIVE.
    if (dropCall && !record.key().isPending()) {
        sender()->sendDrop();
    }
    record.setState(CallStates::ERROR);
}

// Stops the call on word from outside; no drop is sent from here. With a target, a one-to-one call
// is not ended but turned into its conference.
void CallsEngine::stopCall(const OrgCallId& id, const base::OrgPeerId& target)
{
    const CallKey key(id);
    CallEntity& record = call();
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("stop call  ( [callId] = %1 )").arg(key.toString()));
    // A null id means whichever call is current. An id that names a different call is ignored, so
    // a late stop for an earlier call cannot end this one.
    if (!key.isNull() && key != record.key()) {
        return;
    }
    // For a conference with published video this is the word that DISCONNECTING waits for, up to
    // FinishFallbackMs. The connection is released and the call closed without a further delay.
    if (record.isMultiparty() && m_videoPublishRtc.hasConnection() &&
        record.state() != CallStates::INACTIVE) {
        m_videoPublishRtc.release();
        record.setState(CallStates::INACTIVE);
    } else if (target.organizationId != 0 && !target.peerId.isNone()) {
        record.setState(CallStates::UPGRADING);
        // The key changes after UPGRADING has cancelled the old call's requests and released its
        // connection. The call id is 0, as just the target's organization and peer are known here.
        record.setKey(CallKey(qint32(target.organizationId), target.peerId, 0));
    } else if (record.isActive() && !record.isUpgrading()) {
        // A call being upgraded is left alone: the end of its one-to-one part must not end the
        // conference that follows.
        record.setState(CallStates::DISCONNECTING);
    } else if (record.state() == CallStates::INACTIVE) {
        record.reset();
    }
}

void CallsEngine::handleError(CallRtc rtcType, const QString& text)
{
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("<== RTC error: %1 ( [rtcType = %2] )").arg(text).arg(int(rtcType)));
    const CallEntity& record = currentCall();
    const bool carriesCall = rtcType == CallRtc::OneToOne || rtcType == CallRtc::AudioRoom;
    // Errors of publishing and subscriptions are logged and the call goes on. During a reconnect
    // an error is not final either, as the drop timer decides when to give up.
    if (carriesCall && !record.isReconnecting() && record.isActive()) {
        setErrorState(true);
    }
}

void CallsEngine::handleDisconnected(CallRtc rtcType)
{
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("<== RTC disconnected ( [rtcType = %1] )").arg(int(rtcType)));
    CallEntity& record = call();
    if (record.isActive()) {
        // Counted for each kind of connection, although just the ones that carry the call start a
        // reconnect.
        record.countDisconnection();
        if (rtcType == CallRtc::OneToOne || rtcType == CallRtc::AudioRoom) {
            record.setState(CallStates::RECONNECTING);
        }
    }
}

// Closed is final where disconnected is not: the connection that carries the call takes it to
// ERROR with no attempt to reconnect. A closed subscription costs just its own video.
void CallsEngine::handleClosed(CallRtc rtcType, tsubscriptionid subscriptionId)
{
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("<== RTC closed ( [rtcType = %1] )").arg(int(rtcType)));
    if ((rtcType == CallRtc::OneToOne || rtcType == CallRtc::AudioRoom) && currentCall().isActive()) {
        setErrorState(true);
    } else if (rtcType == CallRtc::VideoSubscription && subscriptionId != 0) {
        removeSubscription(subscriptionId);
    }
}

// Brings the call up once media flows. In a conference the audio room's first connection also sets
// off publishing and subscribing; the later connections of those normally stop short of the
// activation below.
void CallsEngine::handleConnected(CallRtc rtcType)
{
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("<== RTC connected ( [rtcType = %1] )").arg(int(rtcType)));
    CallEntity& record = call();
    if (!record.isActive()) {
        log(logcat::CallsManager, LogLevel::Error, 0, "handleConnected() failed, the call state is inactive");
        return;
    }
    const bool carriesCall = rtcType == CallRtc::OneToOne || rtcType == CallRtc::AudioRoom;
    if (record.isMultiparty()) {
        // After a reconnect the publishing and the subscriptions exist already, and running this
        // block again would request them twice.
        if (rtcType == CallRtc::AudioRoom && record.state() != CallStates::RECONNECTING) {
            if (record.hasFlag(CallEntity::MicrophoneMuted)) {
                m_audioRoomRtc.setAudioEnabled(false);
                sender()->sendConferenceCallMuteAudio(true);
            }
            if (!record.hasFlag(CallEntity::CameraMuted) || !record.hasFlag(CallEntity::SharingOff)) {
                publishVideo();
            }
            subscribeVideos();
        }
        // In a broadcast the publishing or the subscription connection stands for the call itself,
        // so it goes on to activate it. In other conferences just the audio room does.
        if (!carriesCall && !record.isBroadcast()) {
            return;
        }
    } else if (!carriesCall) {
        return;
    }
    // A duration of 0 marks the first connection. A reconnect after 30 seconds finds 30 here and
    // keeps the original start.
    if (record.duration() == 0) {
        record.markActivated();
    }
    // A call still in CONNECTING is not moved on from here.
    if (record.state() == CallStates::RECONNECTING || record.state() == CallStates::PREACTIVE) {
        record.setState(CallStates::ACTIVE);
    }
    sender()->sendUpdateConnectionState(true);
}

void CallsEngine::handleAnswerReady(CallRtc rtcType, const QString& answer, tsubscriptionid subscriptionId)
{
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("<== RTC local answer ready ( [answer] = %1 )").arg(payload::redacted(answer)));
    CallEntity& record = call();
    // Either side answers a renegotiation of a one-to-one call that is up.
    const bool renegotiation = rtcType == CallRtc::OneToOne && isRenegotiable();
    if (!record.isActive() ||
        !(record.isIncoming() || rtcType == CallRtc::VideoSubscription || renegotiation)) {
        return;
    }
    // A peer's offer is still held, so this answer belongs to it rather than to the start of the
    // call.
    if (renegotiation && !m_peerRenegotiation.isEmpty()) {
        takePeerRenegotiation();
    }
    // Stored before anything is sent, because the sending calls below are not handed the answer.
    record.setAnswer(rtcType, answer, subscriptionId);
    if (record.isMultiparty()) {
        if (rtcType == CallRtc::VideoSubscription) {
            sender()->sendStartVideoSubscription(subscriptionId);
            // A viewer of a broadcast has no audio room to wait for, so the call counts as active
            // from its subscription's answer.
            if (record.isBroadcast()) {
                record.setState(CallStates::ACTIVE);
            }
        }
    } else if (record.isAccepted()) {
        // Before the user accepts, the answer just waits in the record.
        sender()->sendAnswer();
    }
}

void CallsEngine::handleCandidateReady(CallRtc rtcType, const QString& candidate,
                                       tsubscriptionid subscriptionId)
{
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("<== RTC local candidate ready ( [candidate] = %1 )")
            .arg(payload::redacted(candidate)));
    CallEntity& record = call();
    // A one-to-one candidate that arrives after the end is dropped here. Those of other
    // connections are still recorded, but not sent.
    if (!record.isActive() && rtcType == CallRtc::OneToOne) {
        return;
    }
    // Recorded before deciding whether to send: candidates that come too early are found in the
    // record later.
    record.addLocalCandidate(rtcType, candidate, subscriptionId);
    if (record.isMultiparty()) {
        // The back end takes a conference's candidates only once it has the call's session: those
        // made before wait for the join's answer, and none goes out once the call has failed.
        if (m_conferenceJoined && record.isActive()) {
            sender()->sendConferenceCallCandidate(candidate, rtcType, subscriptionId);
        }
    } else if (record.isAccepted()) {
        // Until the call is accepted, candidates stay in the record.
        sender()->sendCandidate(candidate);
    }
}

// Sends a local offer in the form the call needs. The cases are tried in order: a one-to-one
// meeting being set up, a running one-to-one call that renegotiates, then a new call or a
// publication. In a conference the same offer can mean a renegotiation, a join, a creation or a
// publication.
void CallsEngine::handleOfferReady(CallRtc rtcType, const QString& offer)
{
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("<== RTC local offer ready ( [offer] = %1 )").arg(payload::redacted(offer)));
    CallEntity& record = call();
    if (record.isOneToOneMeeting() && record.isConnecting() && !record.isAwaitingRemoteOffer()) {
        record.setOffer(CallRtc::OneToOne, offer);
        sender()->sendOffer();
        return;
    }
    if (rtcType == CallRtc::OneToOne && isRenegotiable()) {
        // A screen track added or the connection lost: the running call renegotiates. What was
        // negotiated before is history (an ICE restart's candidates are new). The library makes
        // no offer unasked; one that waited for the answer to the peer's offer comes once the
        // connection is up again.
        record.clearConnection(CallRtc::OneToOne);
        // The order matters: clearing the connection's data after this would lose the new offer as
        // well.
        record.setOffer(CallRtc::OneToOne, offer);
        // A peer's offer still unanswered by now was refused.
        m_peerRenegotiation.clear();
        m_renegotiationOffered = true;
        sender()->sendOffer();
        return;
    }
    // Offers pass here while an outgoing call is set up, for publishing in an active call, and
    // during a reconnect. The rest is dropped before it reaches the record.
    if (!((record.isConnecting() && !record.isIncoming()) ||
          (record.isActive() && rtcType == CallRtc::VideoPublish) || record.isReconnecting())) {
        return;
    }
    record.setOffer(rtcType, offer);
    if (!record.isMultiparty()) {
        sender()->sendOffer();
        return;
    }
    // A subscription has no entry here; the null keeps it out of the renegotiation below.
    RtcProxy* proxy = rtcType == CallRtc::OneToOne       ? &m_oneToOneRtc
                      : rtcType == CallRtc::AudioRoom    ? &m_audioRoomRtc
                      : rtcType == CallRtc::VideoPublish ? &m_videoPublishRtc
                                                         : nullptr;
    // This connection has been negotiated with the server before, so the offer changes it instead
    // of joining or publishing anew.
    if (proxy != nullptr && proxy->isNegotiating()) {
        sender()->sendRequestConnectionRenegotiation(rtcType, offer, 0);
        return;
    }
    if (rtcType == CallRtc::AudioRoom) {
        // A known conference, or one entered by token, exists on the server already and is joined.
        // Otherwise this offer creates it.
        if (conferenceCall() != nullptr || record.hasFlag(CallEntity::JoinedByToken)) {
            sender()->sendConferenceCallJoin();
        } else {
            sender()->sendCreate();
        }
    } else if (rtcType == CallRtc::VideoPublish) {
        // A broadcast may be published without a video track; in other conferences an offer
        // lacking one is logged and not sent.
        if (payload::sdpOf(offer).contains(QLatin1String("m=video")) || record.isBroadcast()) {
            sender()->sendConferenceCallPublishVideo();
        } else {
            log(logcat::CallsManager, LogLevel::Error, 0,
                "handleOfferReady() no video track in the offer to publish");
        }
    }
}

void CallsEngine::handleStatsReport(CallRtc rtcType, tsubscriptionid subscriptionId, const QString& report)
{
    // Kept in the record as well as emitted, since the summary and the rating take their reports
    // from there when the call ends.
    call().setStatistics(rtcType, report, subscriptionId);
    emit statsTextReport(rtcType, subscriptionId, report);
}

// Changes the local side: flag, connection and signal. The server is told by switchMicrophone(),
// so a caller that uses this directly has to report the change itself if it matters.
void CallsEngine::setMicrophoneMuted(bool muted)
{
    CallEntity& record = call();
    if (record.hasFlag(CallEntity::MicrophoneMuted) == muted) {
        return;
    }
    record.setFlag(CallEntity::MicrophoneMuted, muted);
    // While the user is just invited the choice is kept as a flag and the connection is left
    // untouched.
    if (!record.hasFlag(CallEntity::Invited)) {
        // Picks the connection that carries the user's sound: in a broadcast that is the
        // publishing one, in other conferences the audio room.
        RtcProxy& audio = !record.isMultiparty() ? m_oneToOneRtc
                          : record.isBroadcast() ? m_videoPublishRtc
                                                 : m_audioRoomRtc;
        audio.setAudioEnabled(!muted);
    }
    emit audioMuteChanged(muted);
}

void CallsEngine::switchMicrophone()
{
    setMicrophoneMuted(!currentCall().hasFlag(CallEntity::MicrophoneMuted));
    const CallEntity& record = currentCall();
    // Before ACTIVE nothing is sent from here; a microphone muted by then is reported by
    // handleConnected() when the audio room comes up.
    if (record.isMultiparty() && record.mediaRole() == CallEntity::Participant &&
        record.state() == CallStates::ACTIVE) {
        sender()->sendConferenceCallMuteAudio(record.hasFlag(CallEntity::MicrophoneMuted));
    }
}

void CallsEngine::setCameraMuted(bool muted)
{
    CallEntity& record = call();
    if (record.mediaRole() == CallEntity::Viewer || record.hasFlag(CallEntity::CameraMuted) == muted) {
        return;
    }
    record.setFlag(CallEntity::CameraMuted, muted);
    // A camera turned on by hand is no longer merely paused for sharing, so the end of the sharing
    // has nothing to restore.
    if (!muted) {
        record.setFlag(CallEntity::CameraMutedForSharing, false);
    }
    if (!record.hasFlag(CallEntity::Invited)) {
        // The first video in a conference needs a publishing connection, which is made now. With
        // one in place, the camera is just switched on it.
        if (!muted && record.isMultiparty() && !record.isBroadcast() && !m_videoPublishRtc.hasConnection()) {
            publishVideo();
        } else if (callRtc().hasConnection()) {
            callRtc().setCameraEnabled(!muted);
        }
    }
    emit videoMuteChanged(rtclib::LocalCameraRenderer, muted);
}

void CallsEngine::switchCamera()
{
    setCameraMuted(!currentCall().hasFlag(CallEntity::CameraMuted));
    const CallEntity& record = currentCall();
    if (record.state() != CallStates::ACTIVE) {
        // A conference's join may have told the server the camera's earlier state.
        m_cameraUnreported = m_cameraUnreported || (record.isMultiparty() && record.isActive());
        return;
    }
    if (record.isMultiparty()) {
        sender()->sendConferenceCallMuteVideo(record.hasFlag(CallEntity::CameraMuted));
        return;
    }
    if (!record.hasOption(CallEntity::SeparateScreenTrack) &&
        record.hasFlag(CallEntity::CameraMutedForSharing)) {
        return;
    }
    sender()->sendDisableVideo(record.hasFlag(CallEntity::CameraMuted));
}

// Switches the shared screen locally and, where screen and camera have one track between them,
// trades one for the other. For example, sharing with the camera on sets both camera flags; ending
// it clears the sharing mark and turns the camera back on. The server is told by the callers.
void CallsEngine::setScreenSharingOff(bool off)
{
    CallEntity& record = call();
    if (record.mediaRole() == CallEntity::Viewer || record.hasFlag(CallEntity::Invited) ||
        record.hasFlag(CallEntity::SharingOff) == off) {
        return;
    }
    record.setFlag(CallEntity::SharingOff, off);
    if (!off && record.isMultiparty() && !record.isBroadcast() && !m_videoPublishRtc.hasConnection()) {
        publishVideo();
    }
    RtcProxy& rtc = callRtc();
    if (record.hasOption(CallEntity::SeparateScreenTrack)) {
        rtc.setScreenEnabled(!off);
    } else if (!off && !record.hasFlag(CallEntity::CameraMuted)) {
        // The screen takes the camera's place while it is shared: the camera pauses.
        record.setFlag(CallEntity::CameraMutedForSharing | CallEntity::CameraMuted, true);
        rtc.setCameraEnabled(false);
        rtc.setScreenEnabled(true);
        emit videoMuteChanged(rtclib::LocalCameraRenderer, true);
    } else if (off && record.hasFlag(CallEntity::CameraMuted) &&
               record.hasFlag(CallEntity::CameraMutedForSharing)) {
        // CameraMuted stays set here on purpose: setCameraMuted(false) below returns early if the
        // flag already has the new value, and the camera would stay off.
        record.setFlag(CallEntity::CameraMutedForSharing, false);
        rtc.setScreenEnabled(false);
        setCameraMuted(false);
    } else {
        // The camera was off before the sharing started and carries no sharing mark, so it remains
        // off when the sharing ends.
        rtc.setScreenEnabled(!off);
    }
    emit videoMuteChanged(rtclib::LocalScreenRenderer, off);
}

void CallsEngine::enableDesktopSharing(rtclib::DesktopCaptureSourceId sourceId)
{
    CallEntity& record = call();
    if (record.mediaRole() == CallEntity::Viewer || !record.isActive() ||
        !record.hasFlag(CallEntity::SharingOff)) {
        return;
    }
    // The source goes into the record even when there is no connection yet to capture it.
    record.setDesktopCaptureSource(sourceId);
    if (callRtc().hasConnection()) {
        callRtc().startDesktopCapture(sourceId);
    }
    setScreenSharingOff(false);
    if (record.state() != CallStates::ACTIVE) {
        return;
    }
    // Worked out after setScreenSharingOff(), which may have paused the camera. With one track and
    // the camera on before, CameraMuted is set by now, and the screen is reported as the video.
    const bool oneTrack =
        !record.hasOption(CallEntity::SeparateScreenTrack) && record.hasFlag(CallEntity::CameraMuted);
    // Read back instead of assumed: setScreenSharingOff() refuses the change while the user is
    // just invited.
    const bool sharingOff = record.hasFlag(CallEntity::SharingOff);
    if (record.isMultiparty()) {
        if (oneTrack) {
            sender()->sendConferenceCallMuteVideo(sharingOff);
        } else {
            sender()->sendConferenceCallMuteScreen(sharingOff);
        }
        return;
    }
    if (oneTrack) {
        sender()->sendDisableVideo(sharingOff);
    }
    sender()->sendScreenSharingDisabled(sharingOff);
}

void CallsEngine::disableDesktopSharing()
{
    CallEntity& record = call();
    if (record.hasFlag(CallEntity::SharingOff)) {
        return;
    }
    record.setDesktopCaptureSource({});
    // A conference that has published nothing has no capture to stop.
    if (!record.isMultiparty() || m_videoPublishRtc.hasConnection()) {
        callRtc().startDesktopCapture({});
    }
    setScreenSharingOff(true);
    hideWhiteboard();
    if (record.state() != CallStates::ACTIVE) {
        return;
    }
    // Read after the camera may have been resumed. If it came back on, the one track carries the
    // camera again and must not be reported as off; if it was off before, video is reported off.
    const bool oneTrack =
        !record.hasOption(CallEntity::SeparateScreenTrack) && record.hasFlag(CallEntity::CameraMuted);
    if (record.isMultiparty()) {
        if (!m_videoPublishRtc.hasConnection()) {
            return;
        }
        if (oneTrack) {
            sender()->sendConferenceCallMuteVideo(true);
        } else {
            sender()->sendConferenceCallMuteScreen(true);
        }
        return;
    }
    sender()->sendScreenSharingDisabled(true);
    if (oneTrack) {
        sender()->sendDisableVideo(true);
    }
}

void CallsEngine::upgradeCall(const QSet<qint64>& userIds)
{
    // Just the request. The change to UPGRADING is made in stopCall() when it is given a target.
    sender()->sendUpgradeCall(userIds);
}

void CallsEngine::enableWhiteboard()
{
    const CallEntity& record = currentCall();
    if (record.mediaRole() == CallEntity::Viewer || !record.isActive() ||
        !CallScreenHooks::whiteboard().show) {
        return;
    }
    CallScreenHooks::whiteboard().show();
    const CallKey key = record.key();
    // Passing the engine as context cancels the shot if the engine is destroyed first. The
    // window's id is asked for after the delay, and 0 ends the attempt.
    QTimer::singleShot(WhiteboardShareDelayMs, this, [this, key] {
        CallEntity& call = this->call();
        const qint64 id =
            CallScreenHooks::whiteboard().windowId ? CallScreenHooks::whiteboard().windowId() : 0;
        // The call that asked, still up.
        if (id == 0 || call.key() != key || !call.isActive()) {
            return;
        }
        rtclib::DesktopCaptureSourceId source;
        source.kind = 1;
        source.sourceId = id;
        if (call.hasFlag(CallEntity::SharingOff)) {
            enableDesktopSharing(source);
            return;
        }
        // With a screen already shared, just the source is exchanged: no flag changes and the
        // server gets no message.
        call.setDesktopCaptureSource(source);
        if (callRtc().hasConnection()) {
            callRtc().startDesktopCapture(source);
        }
    });
}

void CallsEngine::setRemoteVideoOff(bool off)
{
    CallEntity& record = call();
    // The signal goes out on a real change only, so repeated reports from the peer do not reach
    // the listeners. The remote screen has its own flag below and follows the same rule.
    if (record.hasFlag(CallEntity::RemoteVideoOff) != off) {
        record.setFlag(CallEntity::RemoteVideoOff, off);
        emit videoMuteChanged(rtclib::RemoteVideoRenderer, off);
    }
}

void CallsEngine::disableRemoteVideo(bool disabled)
{
    setRemoteVideoOff(disabled);
}

void CallsEngine::disableRemoteDesktopVideo(bool disabled)
{
    CallEntity& record = call();
    if (record.hasFlag(CallEntity::RemoteDesktopOff) != disabled) {
        record.setFlag(CallEntity::RemoteDesktopOff, disabled);
        emit videoMuteChanged(rtclib::RemoteScreenRenderer, disabled);
    }
}

} // namespace cvd::calls
