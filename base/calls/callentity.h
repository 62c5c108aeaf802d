#pragma once

#include "base/calls/callkey.h"
#include "base/calls/callstates.h"
#include "base/calls/desktopcapturesourceid.h"
#include "base/calls/rtcconnectioninfo.h"
#include "base/calls/turnconfig.h"
#include "base/objects/conferencecalltype.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <functional>

namespace cvd::base {
class CVPeerData;
class ConferenceCall;
} // namespace cvd::base

namespace cvd::calls {

// The one record of the current call. The calls manager owns it and makes every transition;
// everybody else reads it. GUI thread only.
class CallEntity : public QObject
{
    Q_OBJECT

public:
    enum Flag : quint32
    {
        Incoming = 1,
        Accepted = 2,
        Invited = 4,
        RemoteOffers = 8,
        RemoteVideoOff = 16,
        RemoteDesktopOff = 32,
        CameraMuted = 64,
        CameraMutedForSharing = 128,
        MicrophoneMuted = 256,
        SharingOff = 512,
        DesktopPeer = 1024,
        Meeting = 2048,
        RequestedToSpeak = 4096,
        AllowedToSpeak = 8192,
        JoinedByToken = 16384,
        QuickCall = 32768,
    };
    enum Option : quint32
    {
        RelayOnly = 1,
        // Set at reset; cleared once a one-to-one offer or answer was exchanged.
        SeparateScreenTrack = 2,
    };
    // Who publishes in the call.
    enum MediaRole : qint32
    {
        NoRole = -1,
        Broadcaster = 0,
        Viewer = 1,
        Participant = 2,
    };

    // The peers' candidates one call takes over all its connections and their negotiations; a peer
    // names a few per negotiation.
    static constexpr int MaxRemoteCandidates = 500;

    // Seconds since the Unix epoch.
    using Now = std::function<qint64()>;

    CallEntity();

    // The wall clock the activation time and the duration are read from.
    void setClock(Now now) { m_now = std::move(now); }

    CallKey key() const { return m_key; }
    void setKey(const CallKey& key) { m_key = key; }
    qint32 organizationId() const { return m_key.organizationId; }
    base::PeerId peerId() const { return m_key.peer; }
    qint64 callId() const { return m_key.callId; }
    OrgCallId participantId() const { return m_key.toOrgCallId(); }
    // Null once the context or the peer is gone.
    base::CVPeerData* peer() const;
    // Null for a one-to-one call.
    base::ConferenceCall* conferenceCall() const;

    CallStates state() const { return m_state; }
    // Emits stateChanged only for a new value.
    void setState(CallStates state);
    quint32 flags() const { return m_flags; }
    // True when any bit of the mask is set.
    bool hasFlag(quint32 mask) const { return (m_flags & mask) != 0; }
    void setFlag(quint32 mask, bool on);
    bool hasOption(quint32 mask) const { return (m_options & mask) != 0; }
    void setOption(quint32 mask, bool on);
    bool isMultiparty() const { return m_multiparty; }
    void setMultiparty(bool multiparty) { m_multiparty = multiparty; }
    CallTypes callType() const { return m_callType; }
    void setCallType(CallTypes type) { m_callType = type; }
    qint32 mediaRole() const { return m_mediaRole; }
    void setMediaRole(qint32 role) { m_mediaRole = role; }
    const base::ConferenceCallParams& conferenceParams() const { return m_conferenceParams; }
    void setConferenceParams(const base::ConferenceCallParams& params) { m_conferenceParams = params; }
    rtclib::DesktopCaptureSourceId desktopCaptureSource() const { return m_desktopCaptureSource; }
    void setDesktopCaptureSource(const rtclib::DesktopCaptureSourceId& source);
    QString token() const { return m_token; }
    void setToken(const QString& token);
    QList<TurnConfig> turnServers() const { return m_turnServers; }
    void setTurnServers(const QList<TurnConfig>& servers, bool relayOnly);

    void markActivated();
    qint32 activatedAt() const { return m_activatedAt; }
    // Seconds since the call first became active; 0 when it never was.
    qint64 duration() const;
    void countDisconnection() { ++m_disconnections; }
    qint32 disconnections() const { return m_disconnections; }
    // Two disconnections or more in a call of a minute or longer.
    bool isStatisticsReportDue() const;

    // Not idle: neither INACTIVE nor UPGRADING, ERROR or DISCONNECTING.
    bool isActive() const;
    bool isConnecting() const
    {
        return m_state == CallStates::CONNECTING || m_state == CallStates::PREACTIVE;
    }
    bool isReconnecting() const { return m_state == CallStates::RECONNECTING; }
    bool isUpgrading() const { return m_state == CallStates::UPGRADING; }
    bool isIncoming() const { return hasFlag(Incoming); }
    bool isAccepted() const { return hasFlag(Accepted); }
    bool isMeeting() const { return hasFlag(Meeting); }
    bool isOneToOneMeeting() const { return isMeeting() && !m_multiparty; }
    bool isBroadcast() const;
    bool isModerated() const;
    bool isInitiator() const;
    bool canSpeak() const { return hasFlag(AllowedToSpeak) || isInitiator(); }
    bool hasPendingSpeakRequest() const { return hasFlag(RequestedToSpeak) && !isInitiator(); }
    bool canPublishVideo() const;
    bool canUseCamera() const;
    bool isAwaitingRemoteOffer() const { return hasFlag(RemoteOffers) && offer(CallRtc::OneToOne).isEmpty(); }
    bool isValid() const;

    // The connection of a kind; a non-zero subscription id selects that subscription's.
    QString offer(CallRtc rtc, tsubscriptionid subId = 0) const;
    QString answer(CallRtc rtc, tsubscriptionid subId = 0) const;
    QList<QString> localCandidates(CallRtc rtc, tsubscriptionid subId = 0) const;
    QList<QString> remoteCandidates(CallRtc rtc, tsubscriptionid subId = 0) const;
    void setOffer(CallRtc rtc, const QString& text, tsubscriptionid subId = 0);
    void setAnswer(CallRtc rtc, const QString& text, tsubscriptionid subId = 0);
    void addLocalCandidate(CallRtc rtc, const QString& text, tsubscriptionid subId = 0);
    // False, the candidate not kept, once the call has taken MaxRemoteCandidates: those it holds
    // and those its connections held before they were negotiated anew.
    bool addRemoteCandidate(CallRtc rtc, const QString& text, tsubscriptionid subId = 0);
    void setStatistics(CallRtc rtc, const QString& text, tsubscriptionid subId = 0);
    // Clears the connection for a new negotiation; its last keptCandidates remote candidates, which
    // came with that negotiation, stay. What the call took still counts against the cap.
    void clearConnection(CallRtc rtc, tsubscriptionid subId = 0, qsizetype keptCandidates = 0);

    int subscriptionCount() const { return int(m_subscriptions.size()); }
    base::CallParticipantId subscriptionParticipant(tsubscriptionid subId) const;
    // The lowest subscription carrying the participant's video; 0 when none.
    tsubscriptionid subscriptionOf(const base::CallParticipantId& participant) const;
    CallVideoSubstream subscriptionSubstream(tsubscriptionid subId) const;
    bool isSubscriptionVideoMuted(tsubscriptionid subId) const;
    void setSubscriptionParticipant(tsubscriptionid subId, const base::CallParticipantId& participant);
    void setSubscriptionVideoMuted(tsubscriptionid subId, bool muted);
    // Only Low and High are kept.
    void setSubscriptionSubstream(tsubscriptionid subId, CallVideoSubstream substream);
    void removeSubscription(tsubscriptionid subId);

    // The texts of one connection, plain or as indented JSON.
    QString report(CallRtc rtc, bool asJson, tsubscriptionid subId = 0) const;
    // Every connection that has an offer, under its heading.
    QString fullReport() const;

    void reset();

signals:
    void stateChanged(cvd::CallStates state);
    void dataChanged();

private:
    const RtcConnectionInfo* connection(CallRtc rtc, tsubscriptionid subId) const;
    RtcConnectionInfo& connectionOrCreate(CallRtc rtc, tsubscriptionid subId);
    qsizetype remoteCandidateCount() const;

    Now m_now;
    CallKey m_key{0, base::PeerId(), 0};
    CallTypes m_callType = CallTypes::None;
    qint32 m_mediaRole = NoRole;
    CallStates m_state = CallStates::INACTIVE;
    quint32 m_flags = 0;
    quint32 m_options = SeparateScreenTrack;
    bool m_multiparty = false;
    base::ConferenceCallParams m_conferenceParams;
    rtclib::DesktopCaptureSourceId m_desktopCaptureSource;
    qint32 m_activatedAt = 0;
    QList<TurnConfig> m_turnServers;
    QString m_token;
    RtcConnectionInfo m_connections[4];
    QMap<tsubscriptionid, VideoSubscriptionInfo> m_subscriptions;
    qint32 m_disconnections = 0;
    // The remote candidates of negotiations cleared since the call began.
    qsizetype m_clearedRemoteCandidates = 0;
    bool m_remoteCandidatesCapped = false;
};

} // namespace cvd::calls
