/*
 * Keeps the data of one call: its key, state and flag bits, the texts exchanged for each
 * connection, and the video subscriptions. Four fixed connections sit in an array and the numbered
 * subscriptions in a map; connection() and connectionOrCreate() choose between them, so the offer,
 * answer, candidate and statistics methods share one rule. Setters defined here announce their
 * change through dataChanged, or stateChanged for the state. Remote candidates are counted over
 * the whole call and capped, also across clearConnection(). The same texts feed the reports, and
 * reset() returns the record to its idle values.
 */
#include "base/calls/callentity.h"

#include "base/calls/videocapture.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvpeerdata.h"
#include "core/applog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cvd {

// Returns string literals, so the caller frees nothing; a value outside the listed states gives
// "N/A".
const char* callStateText(CallStates state)
{
    switch (state) {
    case CallStates::INACTIVE:
        return "INACTIVE";
    case CallStates::CONNECTING:
        return "CONNECTING";
    case CallStates::PREACTIVE:
        return "PREACTIVE";
    case CallStates::ACTIVE:
        return "ACTIVE CALL";
    case CallStates::RECONNECTING:
        return "RECONNECTING";
    case CallStates::UPGRADING:
        return "UPGRADING";
    case CallStates::ERROR:
        return "ERROR";
    case CallStates::DISCONNECTING:
        return "DISCONNECTING";
    default:
        return "N/A";
    }
}

} // namespace cvd

namespace cvd::calls {

namespace {

constexpr const char* LogCategory = "calls::entity";

// The static object lets report() bind a reference to an empty record when the subscription is
// unknown, with no lifetime to manage.
const RtcConnectionInfo& emptyConnection()
{
    static const RtcConnectionInfo empty;
    return empty;
}

// Nests text that parses as a JSON object; everything else, a JSON array included, stays a plain
// string. So {"a":1} becomes an object, while an SDP text or [1,2] is kept as text.
QJsonValue jsonOrText(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isObject()) {
        return document.object();
    }
    return text;
}

QJsonArray jsonList(const QList<QString>& texts)
{
    QJsonArray array;
    for (const QString& text : texts) {
        array.append(jsonOrText(text));
    }
    return array;
}

} // namespace

// The default clock gives wall time in seconds; setClock() can replace it, and reset() leaves the
// clock as it is.
CallEntity::CallEntity()
    : m_now([] { return QDateTime::currentSecsSinceEpoch(); })
{}

// Looked up anew on each call instead of being stored, so the record never holds a pointer that
// outlives the context's model. Callers must handle null.
base::CVPeerData* CallEntity::peer() const
{
    base::Context* context = base::findContext(m_key.organizationId);
    return context != nullptr && context->model() != nullptr ? context->model()->peer(m_key.peer) : nullptr;
}

// The key's peer names the conference too, so the lookup matches peer(); the multiparty flag
// decides whether it is made at all.
base::ConferenceCall* CallEntity::conferenceCall() const
{
    if (!m_multiparty) {
        return nullptr;
    }
    base::Context* context = base::findContext(m_key.organizationId);
    return context != nullptr && context->model() != nullptr ? context->model()->conferenceCall(m_key.peer)
                                                             : nullptr;
}

// The new state is stored before the signal, so a slot that reads state() already sees it.
void CallEntity::setState(CallStates state)
{
    if (m_state == state) {
        return;
    }
    m_state = state;
    emit stateChanged(state);
}

// Sets or clears all bits of the mask and leaves the others: with flags 5 (Incoming and Invited),
// turning off 4 leaves 1. The signal goes out even when no bit changed.
void CallEntity::setFlag(quint32 mask, bool on)
{
    m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
    emit dataChanged();
}

void CallEntity::setOption(quint32 mask, bool on)
{
    m_options = on ? (m_options | mask) : (m_options & ~mask);
    emit dataChanged();
}

void CallEntity::setDesktopCaptureSource(const rtclib::DesktopCaptureSourceId& source)
{
    m_desktopCaptureSource = source;
    emit dataChanged();
}

void CallEntity::setToken(const QString& token)
{
    m_token = token;
    emit dataChanged();
}

// Changes the option bit directly rather than through setOption(), so servers and relay choice are
// announced by a single dataChanged.
void CallEntity::setTurnServers(const QList<TurnConfig>& servers, bool relayOnly)
{
    m_turnServers = servers;
    m_options = relayOnly ? (m_options | RelayOnly) : (m_options & ~RelayOnly);
    emit dataChanged();
}

// Each call overwrites the time, so calling it again for a running call restarts duration() from
// zero.
void CallEntity::markActivated()
{
    m_activatedAt = qint32(m_now());
    emit dataChanged();
}

// Zero in m_activatedAt means not activated; without that check the result would be the whole time
// since the epoch.
qint64 CallEntity::duration() const
{
    return m_activatedAt == 0 ? 0 : m_now() - m_activatedAt;
}

// Both thresholds are inclusive: two disconnections in 60 seconds qualify, in 59 seconds they do
// not.
bool CallEntity::isStatisticsReportDue() const
{
    return m_disconnections >= 2 && m_activatedAt != 0 && duration() >= 60;
}

// Lists the inactive states and takes the rest as active, so CONNECTING and RECONNECTING count,
// and so would a newly added state unless it is listed here.
bool CallEntity::isActive() const
{
    switch (m_state) {
    case CallStates::INACTIVE:
    case CallStates::UPGRADING:
    case CallStates::ERROR:
    case CallStates::DISCONNECTING:
        return false;
    default:
        return true;
    }
}

bool CallEntity::isBroadcast() const
{
    return m_multiparty && m_conferenceParams.type.kind == base::ConferenceCallType::Broadcast;
}

bool CallEntity::isModerated() const
{
    return m_multiparty && m_conferenceParams.type.kind == base::ConferenceCallType::Moderated;
}

// A conference goes by who created it, whatever the direction of this call. Without a conference
// record, and for one-to-one calls, the side without the Incoming flag is the initiator.
// canSpeak() and hasPendingSpeakRequest() build on this.
bool CallEntity::isInitiator() const
{
    if (m_multiparty) {
        if (const base::ConferenceCall* conference = conferenceCall()) {
            return conference->isCreatedBySelf();
        }
    }
    return !hasFlag(Incoming);
}

// One-to-one calls pass regardless of type and role; only a conference excludes audio calls and
// viewers.
bool CallEntity::canPublishVideo() const
{
    return !m_multiparty || (m_callType != CallTypes::Audio && m_mediaRole != Viewer);
}

bool CallEntity::canUseCamera() const
{
    return base::hasVideoCaptureDevice() && canPublishVideo();
}

// Either the call id or the organization together with a peer is enough to name the call, so a
// call can be valid before it has an id. Type and role must be set in both cases.
bool CallEntity::isValid() const
{
    const bool named = m_key.callId != 0 || (m_key.organizationId != 0 && !m_key.peer.isNone());
    return named && m_callType != CallTypes::None && m_mediaRole != NoRole;
}

// Null is possible only for a non-zero subscription id that is not in the map. Id 0 with
// VideoSubscription means the shared connection in the array, and for other kinds the id is
// ignored.
const RtcConnectionInfo* CallEntity::connection(CallRtc rtc, tsubscriptionid subId) const
{
    if (rtc == CallRtc::VideoSubscription && subId != 0) {
        const auto it = m_subscriptions.constFind(subId);
        return it == m_subscriptions.cend() ? nullptr : &it->connection;
    }
    return &m_connections[int(rtc)];
}

// Same choice as connection(), but an unknown subscription is added to the map. The setters use
// it, so an offer or a candidate may arrive before the participant is known; the readers use
// connection() and add nothing.
RtcConnectionInfo& CallEntity::connectionOrCreate(CallRtc rtc, tsubscriptionid subId)
{
    if (rtc == CallRtc::VideoSubscription && subId != 0) {
        return m_subscriptions[subId].connection;
    }
    return m_connections[int(rtc)];
}

QString CallEntity::offer(CallRtc rtc, tsubscriptionid subId) const
{
    const RtcConnectionInfo* info = connection(rtc, subId);
    return info != nullptr ? info->offer : QString();
}

QString CallEntity::answer(CallRtc rtc, tsubscriptionid subId) const
{
    const RtcConnectionInfo* info = connection(rtc, subId);
    return info != nullptr ? info->answer : QString();
}

QList<QString> CallEntity::localCandidates(CallRtc rtc, tsubscriptionid subId) const
{
    const RtcConnectionInfo* info = connection(rtc, subId);
    return info != nullptr ? info->localCandidates : QList<QString>();
}

QList<QString> CallEntity::remoteCandidates(CallRtc rtc, tsubscriptionid subId) const
{
    const RtcConnectionInfo* info = connection(rtc, subId);
    return info != nullptr ? info->remoteCandidates : QList<QString>();
}

void CallEntity::setOffer(CallRtc rtc, const QString& text, tsubscriptionid subId)
{
    connectionOrCreate(rtc, subId).offer = text;
    emit dataChanged();
}

void CallEntity::setAnswer(CallRtc rtc, const QString& text, tsubscriptionid subId)
{
    connectionOrCreate(rtc, subId).answer = text;
    emit dataChanged();
}

void CallEntity::addLocalCandidate(CallRtc rtc, const QString& text, tsubscriptionid subId)
{
    connectionOrCreate(rtc, subId).localCandidates.append(text);
    emit dataChanged();
}

// The cap is checked before anything is stored, so a refused candidate neither creates a
// subscription nor emits a signal. With 499 counted one more is taken; at 500 it is refused.
bool CallEntity::addRemoteCandidate(CallRtc rtc, const QString& text, tsubscriptionid subId)
{
    if (remoteCandidateCount() >= MaxRemoteCandidates) {
        // Logs once per call, or each further candidate would add a line; reset() rearms the
        // warning.
        if (!m_remoteCandidatesCapped) {
            m_remoteCandidatesCapped = true;
            log(LogCategory, LogLevel::Warn, 0,
                QStringLiteral("remote candidates ignored, the call has taken %1 ( [callId] = %2 )")
                    .arg(MaxRemoteCandidates)
                    .arg(quint64(m_key.callId)));
        }
        return false;
    }
    connectionOrCreate(rtc, subId).remoteCandidates.append(text);
    emit dataChanged();
    return true;
}

// Adds up the candidates held now and those dropped by clearConnection(). With 3 in the array, 2
// in subscriptions and 10 cleared the count is 15.
qsizetype CallEntity::remoteCandidateCount() const
{
    qsizetype count = 0;
    for (const RtcConnectionInfo& info : m_connections) {
        count += info.remoteCandidates.size();
    }
    for (const VideoSubscriptionInfo& subscription : m_subscriptions) {
        count += subscription.connection.remoteCandidates.size();
    }
    return count + m_clearedRemoteCandidates;
}

void CallEntity::setStatistics(CallRtc rtc, const QString& text, tsubscriptionid subId)
{
    connectionOrCreate(rtc, subId).statistics = text;
    emit dataChanged();
}

// Does not create an unknown subscription, and emits no signal. The subscription's participant,
// substream and mute state stay, since only its connection is replaced.
void CallEntity::clearConnection(CallRtc rtc, tsubscriptionid subId, qsizetype keptCandidates)
{
    RtcConnectionInfo* info = nullptr;
    if (rtc == CallRtc::VideoSubscription && subId != 0) {
        const auto it = m_subscriptions.find(subId);
        if (it == m_subscriptions.end()) {
            return;
        }
        info = &it->connection;
    } else {
        info = &m_connections[int(rtc)];
    }
    // Takes the tail of the list before the record is overwritten. Of 5 candidates with 2 to keep,
    // mid(3) returns the last two; with 8 to keep the difference of -3 is raised to 0 and all five
    // stay.
    QList<QString> kept =
        info->remoteCandidates.mid(qMax<qsizetype>(0, info->remoteCandidates.size() - keptCandidates));
    // Only the dropped candidates are added, as the kept ones are still counted in their
    // connection: 5 held and 2 kept adds 3, and the total remains 5.
    m_clearedRemoteCandidates += info->remoteCandidates.size() - kept.size();
    *info = RtcConnectionInfo();
    info->remoteCandidates = std::move(kept);
}

// An unknown id gives a default-constructed entry's participant and adds nothing to the map; the
// substream and mute getters work the same way.
base::CallParticipantId CallEntity::subscriptionParticipant(tsubscriptionid subId) const
{
    return m_subscriptions.value(subId).participant;
}

tsubscriptionid CallEntity::subscriptionOf(const base::CallParticipantId& participant) const
{
    // QMap iterates in ascending key order, so the first match is the lowest id.
    for (auto it = m_subscriptions.cbegin(); it != m_subscriptions.cend(); ++it) {
        if (it->participant == participant) {
            return it.key();
        }
    }
    return 0;
}

CallVideoSubstream CallEntity::subscriptionSubstream(tsubscriptionid subId) const
{
    return m_subscriptions.value(subId).substream;
}

bool CallEntity::isSubscriptionVideoMuted(tsubscriptionid subId) const
{
    return m_subscriptions.value(subId).videoMuted;
}

// A null participant is ignored, so this cannot blank an assignment; removeSubscription() takes
// the whole entry away. An unknown id is added.
void CallEntity::setSubscriptionParticipant(tsubscriptionid subId, const base::CallParticipantId& participant)
{
    if (participant.isNull()) {
        return;
    }
    const auto it = m_subscriptions.constFind(subId);
    if (it != m_subscriptions.cend() && it->participant == participant) {
        return;
    }
    m_subscriptions[subId].participant = participant;
    emit dataChanged();
}

void CallEntity::setSubscriptionVideoMuted(tsubscriptionid subId, bool muted)
{
    // The lookup comes before operator[], which would insert the entry. An unknown id does not
    // match here even for false, so it is still added and announced.
    const auto it = m_subscriptions.constFind(subId);
    if (it != m_subscriptions.cend() && it->videoMuted == muted) {
        return;
    }
    m_subscriptions[subId].videoMuted = muted;
    emit dataChanged();
}

void CallEntity::setSubscriptionSubstream(tsubscriptionid subId, CallVideoSubstream substream)
{
    // Other values are dropped before the map is touched, so they neither replace the chosen
    // substream nor create a subscription.
    if (substream != CallVideoSubstream::Low && substream != CallVideoSubstream::High) {
        return;
    }
    const auto it = m_subscriptions.constFind(subId);
    if (it != m_subscriptions.cend() && it->substream == substream) {
        return;
    }
    m_subscriptions[subId].substream = substream;
    emit dataChanged();
}

void CallEntity::removeSubscription(tsubscriptionid subId)
{
    if (m_subscriptions.remove(subId) > 0) {
        emit dataChanged();
    }
}

// An unknown subscription yields the same layout with empty fields, not an empty string, so
// readers find the headings or keys in both cases.
QString CallEntity::report(CallRtc rtc, bool asJson, tsubscriptionid subId) const
{
    const RtcConnectionInfo* found = connection(rtc, subId);
    const RtcConnectionInfo& info = found != nullptr ? *found : emptyConnection();
    if (asJson) {
        QJsonObject object;
        object.insert(QStringLiteral("sdpOffer"), jsonOrText(info.offer));
        object.insert(QStringLiteral("sdpAnswer"), jsonOrText(info.answer));
        object.insert(QStringLiteral("iceCandidatesLocal"), jsonList(info.localCandidates));
        object.insert(QStringLiteral("iceCandidatesRemote"), jsonList(info.remoteCandidates));
        object.insert(QStringLiteral("statictics"), jsonOrText(info.statistics));
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    }
    // Each text is inserted by an arg() call of its own on a fixed pattern, so a percent sign
    // inside an SDP is not taken for a placeholder.
    QString text = QStringLiteral("\nOffer SDP:\n%1\n").arg(info.offer);
    text += QStringLiteral("\nAnswer SDP:\n%1\n").arg(info.answer);
    text += QStringLiteral("\nLocal ICE candidates:\n");
    for (const QString& candidate : info.localCandidates) {
        text += candidate + u'\n';
    }
    text += QStringLiteral("\nRemote ICE candidates:\n");
    for (const QString& candidate : info.remoteCandidates) {
        text += candidate + u'\n';
    }
    text += QStringLiteral("\nStatistics:\n%1").arg(info.statistics);
    return text;
}

QString CallEntity::fullReport() const
{
    static const QString Ruler = QStringLiteral("=============\n");
    const auto section = [](const QString& title, const QString& body) {
        return Ruler + title + u'\n' + Ruler + body + u'\n';
    };
    QString text;
    // Multiparty decides which connections are looked at: a one-to-one call reports only the
    // first, and the result is empty when that has no offer.
    if (!m_multiparty) {
        if (!m_connections[0].offer.isEmpty()) {
            text += section(QStringLiteral("Common"), report(CallRtc::OneToOne, false));
        }
        return text;
    }
    // The array indexes here must match the numeric values of the CallRtc kinds passed to
    // report(); reordering that enum would pair a check with the wrong connection.
    if (!m_connections[1].offer.isEmpty()) {
        text += section(QStringLiteral("AudioRoom"), report(CallRtc::AudioRoom, false));
    }
    if (!m_connections[2].offer.isEmpty()) {
        text += section(QStringLiteral("VideoPublish"), report(CallRtc::VideoPublish, false));
    }
    if (!m_connections[3].offer.isEmpty()) {
        text += section(QStringLiteral("VideoSub"), report(CallRtc::VideoSubscription, false));
    }
    // Subscriptions follow in ascending id order; id 7 showing participant 42 is headed
    // VideoSub_7_rid_42.
    for (auto it = m_subscriptions.cbegin(); it != m_subscriptions.cend(); ++it) {
        if (!it->connection.offer.isEmpty()) {
            text += section(QStringLiteral("VideoSub_%1_rid_%2").arg(it.key()).arg(it->participant.id),
                            report(CallRtc::VideoSubscription, false, it.key()));
        }
    }
    return text;
}

// Sets the state directly, so listeners get one dataChanged after all fields are cleared and no
// stateChanged. A listener that needs the state signal relies on setState() being called first.
void CallEntity::reset()
{
    m_key = CallKey(0, base::PeerId(), 0);
    m_callType = CallTypes::None;
    m_mediaRole = NoRole;
    m_state = CallStates::INACTIVE;
    m_flags = 0;
    // This option starts switched on, as in the member's initial value, unlike the flags, which
    // start at zero.
    m_options = SeparateScreenTrack;
    m_multiparty = false;
    m_conferenceParams = base::ConferenceCallParams();
    m_desktopCaptureSource = rtclib::DesktopCaptureSourceId();
    m_activatedAt = 0;
    m_turnServers.clear();
    m_token.clear();
    for (RtcConnectionInfo& info : m_connections) {
        info = RtcConnectionInfo();
    }
    m_subscriptions.clear();
    m_disconnections = 0;
    // The cap applies per call, so its count and its warning start again together with the emptied
    // connections.
    m_clearedRemoteCandidates = 0;
    m_remoteCandidatesCapped = false;
    emit dataChanged();
}

} // namespace cvd::calls
