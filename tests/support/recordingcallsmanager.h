/*
 * Lets tests observe what code asks of the calls manager without placing a real call. Constructing
 * the object makes it the instance, so code that fetches the manager reaches this one, and its
 * requests end up as text lines in one list, in order of arrival. A test shapes the current call
 * with the setters first, runs the code under test, then compares the list with the lines it
 * expects. The overridden actions don't change the current call, so a state that should follow
 * from an action has to be set by the test. Changing the wording of a line breaks the tests that
 * compare it.
 */
#pragma once

#include "base/calls/callsmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/joinableconferencecall.h"
#include "base/objects/scheduledcall.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

// A calls manager that writes one line per call it receives and holds whatever current call the
// test gives it; installed as the instance for its lifetime.
class RecordingCallsManager : public cvd::calls::CallsManager
{
public:
    // The destructor passes null instead of putting back an earlier instance, so two of these must
    // not overlap: when either one goes, no instance is left for the other.
    RecordingCallsManager() { setInstance(this); }
    ~RecordingCallsManager() override { setInstance(nullptr); }

    // Nothing in the class empties this list, so a test that checks several steps on one object
    // has to clear it between them or compare the whole sequence.
    QStringList calls;
    // The last conference joined, with its invitation.
    cvd::base::JoinableConferenceCall joined;

    // Replaces the key, direction and state of the current call. The organization id is narrowed
    // to 32 bits for the key, so a test has to use ids that fit, at most 2147483647.
    void setCall(qint64 organizationId, const cvd::base::PeerId& peer, qint64 callId, cvd::CallStates state,
                 bool incoming = false)
    {
        // The state is set last, so whatever reacts to the state change finds the key and
        // direction of the new call already in place.
        mutableCall().setKey(cvd::calls::CallKey(qint32(organizationId), peer, callId));
        // Written for outgoing calls too; otherwise a call set after an incoming one would keep
        // its direction.
        mutableCall().setFlag(cvd::calls::CallEntity::Incoming, incoming);
        setCallState(state);
    }
    // setCall has no argument for this, so a test that needs a group call sets it with a call of
    // its own.
    void setMultiparty(bool multiparty) { mutableCall().setMultiparty(multiparty); }

    // Kind and id joined by a colon: kind 1 with id 42 gives "1:42". A null peer is accepted and
    // gives "none", so a request made without a peer still leaves a line.
    static QString peerName(const cvd::base::CVPeerData* peer)
    {
        return peer != nullptr ? QStringLiteral("%1:%2").arg(peer->peerId().kind).arg(peer->peerId().id)
                               : QStringLiteral("none");
    }

    // Flags are written as 0 or 1, for example "kind 2 video 1 speak 0 camera 1". Only these four
    // values reach the line; a difference in another member of the parameters would not show.
    static QString params(const cvd::base::ConferenceCallParams& parameters)
    {
        return QStringLiteral("kind %1 video %2 speak %3 camera %4")
            .arg(parameters.type.kind)
            .arg(int(parameters.type.videoAllowed))
            .arg(int(parameters.type.defaultAllowedToSpeak))
            .arg(int(parameters.cameraEnabled));
    }

    // Organization, peer and call in one token: organization 7, peer 2:15 and call 99 give
    // "7/2:15/99". A wrong value in any of the four parts therefore shows in each line that
    // carries a key.
    static QString key(const cvd::calls::OrgCallId& id)
    {
        return QStringLiteral("%1/%2:%3/%4")
            .arg(id.peer.organizationId)
            .arg(id.peer.peerId.kind)
            .arg(id.peer.peerId.id)
            .arg(id.callId);
    }

    void signalingOfferP2P(const cvd::calls::OrgCallId& id, cvd::CallTypes callType, const QString& offer,
                           const QList<cvd::calls::TurnConfig>& turns, bool relayOnly) override
    {
        // Servers keep the order in which they were passed, with url, user name and credential
        // split by bars and the servers by commas. One server could read "[turn:a|u|p]", and an
        // empty list leaves "[]".
        QStringList servers;
        for (const cvd::calls::TurnConfig& turn : turns) {
            servers.append(turn.url + QLatin1Char('|') + turn.username + QLatin1Char('|') + turn.credential);
        }
        // The offer and the server list go in through one two-argument arg call, which fills both
        // places in a single pass. Chained calls would look for the next place marker inside the
        // offer text as well.
        calls.append(QStringLiteral("offer %1 type %2 %3 [%4] relay %5")
                         .arg(key(id))
                         .arg(int(callType))
                         .arg(offer, servers.join(QLatin1Char(',')))
                         .arg(int(relayOnly)));
    }
    // Answer, candidate and drop of a one-to-one call arrive with the bare call id, so their lines
    // hold no organization or peer, unlike the offer.
    void signalingAnswer(qint64 callId, bool audioOnly, const QString& answer) override
    {
        calls.append(QStringLiteral("answer %1 audio %2 %3").arg(callId).arg(int(audioOnly)).arg(answer));
    }
    void signalingCandidate(qint64 callId, const QString& candidate) override
    {
        calls.append(QStringLiteral("candidate %1 %2").arg(callId).arg(candidate));
    }
    void signalingDrop(qint64 callId, bool upgraded) override
    {
        calls.append(QStringLiteral("drop %1 upgraded %2").arg(callId).arg(int(upgraded)));
    }
    void disableRemoteVideo(bool disabled) override
    {
        calls.append(QStringLiteral("video disabled %1").arg(int(disabled)));
    }
    // Starts with "screen" where the camera variant starts with "video", so a test can tell which
    // of the two streams was switched off.
    void disableRemoteDesktopVideo(bool disabled) override
    {
        calls.append(QStringLiteral("screen disabled %1").arg(int(disabled)));
    }
    void signalingConferenceCallJoined(const cvd::calls::OrgCallId& id, const QString& answer) override
    {
        calls.append(QStringLiteral("joined %1 %2").arg(key(id), answer));
    }
    // The word "audio" comes before the key here, while the one-to-one answer has its call id
    // first and then "audio" with a 0 or 1. The two kinds of answer can't be mistaken for each
    // other.
    void signalingConferenceCallAnswerAudio(const cvd::calls::OrgCallId& id, const QString& answer) override
    {
        calls.append(QStringLiteral("answer audio %1 %2").arg(key(id), answer));
    }
    void signalingConferenceCallAnswerVideo(const cvd::calls::OrgCallId& id, const QString& answer) override
    {
        calls.append(QStringLiteral("answer video %1 %2").arg(key(id), answer));
    }
    // The owner is written with kind and id, so offers for two participants with equal ids but
    // different kinds give different lines.
    void signalingConferenceCallOffer(const cvd::calls::OrgCallId& id, const QString& offer,
                                      qint32 subscriptionId,
                                      const cvd::base::CallParticipantId& owner) override
    {
        calls.append(QStringLiteral("video offer %1 %2 sub %3 owner %4:%5")
                         .arg(key(id), offer)
                         .arg(subscriptionId)
                         .arg(owner.kind)
                         .arg(owner.id));
    }
    void signalingAudioConferenceCallCandidate(const cvd::calls::OrgCallId& id,
                                               const QString& candidate) override
    {
        calls.append(QStringLiteral("audio candidate %1 %2").arg(key(id), candidate));
    }
    void signalingConferenceCallPublisherCandidate(const cvd::calls::OrgCallId& id,
                                                   const QString& candidate) override
    {
        calls.append(QStringLiteral("publisher candidate %1 %2").arg(key(id), candidate));
    }
    // Carries the subscription id that the publisher and audio candidates lack, since one
    // conference can have several subscriptions at once.
    void signalingConferenceCallSubscriberCandidate(const cvd::calls::OrgCallId& id, qint32 subscriptionId,
                                                    const QString& candidate) override
    {
        calls.append(QStringLiteral("subscriber candidate %1 sub %2 %3")
                         .arg(key(id))
                         .arg(subscriptionId)
                         .arg(candidate));
    }
    // The conference must not be null, as its call id is read without a check. The same holds for
    // moveIntoConference.
    void prepareConferenceJoin(cvd::base::ConferenceCall* conference) override
    {
        calls.append(QStringLiteral("joinable %1").arg(conference->callId()));
    }
    void signalingConferenceCallChanged(const cvd::calls::OrgCallId& id,
                                        const cvd::base::ConferenceCallType& type) override
    {
        calls.append(QStringLiteral("changed %1 kind %2").arg(key(id)).arg(int(type.kind)));
    }
    void signalingConferenceCallCanDrop(qint64 callId) override
    {
        calls.append(QStringLiteral("can drop %1").arg(callId));
    }
    void moveIntoConference(cvd::base::ConferenceCall* conference) override
    {
        calls.append(QStringLiteral("move into %1:%2/%3")
                         .arg(conference->peerId().kind)
                         .arg(conference->peerId().id)
                         .arg(conference->callId()));
    }
    void endCallForAll() override { calls.append(QStringLiteral("end for all")); }
    // The source is reduced to its sourceId; a null peer shows as "none".
    void startCallP2P(const cvd::base::CVPeerData* peer, cvd::CallTypes callType,
                      cvd::rtclib::DesktopCaptureSourceId source) override
    {
        calls.append(QStringLiteral("start call %1 type %2 source %3")
                         .arg(peerName(peer))
                         .arg(int(callType))
                         .arg(source.sourceId));
    }
    void startConferenceCall(const cvd::base::CVPeerData* peer,
                             cvd::base::ConferenceCallParams parameters) override
    {
        calls.append(QStringLiteral("start conference %1 %2").arg(peerName(peer), params(parameters)));
    }
    // Differs from startConferenceCall only in the leading words, so a test can see which of the
    // two ways of starting was taken with the same peer and parameters.
    void startQuickCall(const cvd::base::CVPeerData* peer,
                        cvd::base::ConferenceCallParams parameters) override
    {
        calls.append(QStringLiteral("start quick call %1 %2").arg(peerName(peer), params(parameters)));
    }
    void acceptCall() override { calls.append(QStringLiteral("accept")); }
    void switchMicrophone() override { calls.append(QStringLiteral("microphone")); }
    void switchCamera() override { calls.append(QStringLiteral("camera")); }
    void enableDesktopSharing(cvd::rtclib::DesktopCaptureSourceId sourceId) override
    {
        calls.append(QStringLiteral("share %1").arg(sourceId.sourceId));
    }
    void disableDesktopSharing() override { calls.append(QStringLiteral("stop sharing")); }
    void enableWhiteboard() override { calls.append(QStringLiteral("whiteboard")); }
    void requestToSpeak() override { calls.append(QStringLiteral("request to speak")); }
    // Writes the id of the participant but not its kind; a test that depends on the kind can't see
    // it in this line. The same goes for switchSubscriptionTo and for recording a participant.
    void setAllowedToSpeak(cvd::base::CallParticipantId participant, bool allowed) override
    {
        calls.append(QStringLiteral("allow %1 %2").arg(participant.id).arg(int(allowed)));
    }
    void setAllParticipantsMuted(bool muted) override
    {
        calls.append(QStringLiteral("mute all %1").arg(int(muted)));
    }
    void switchSubscriptionTo(cvd::tsubscriptionid subscriptionId,
                              cvd::base::CallParticipantId participant) override
    {
        calls.append(QStringLiteral("switch %1 %2").arg(subscriptionId).arg(participant.id));
    }
    void switchSubscriptionSubstream(cvd::tsubscriptionid subscriptionId,
                                     cvd::CallVideoSubstream substream) override
    {
        calls.append(QStringLiteral("substream %1 %2").arg(subscriptionId).arg(int(substream)));
    }
    void unsubscribeVideo(cvd::tsubscriptionid subscriptionId) override
    {
        calls.append(QStringLiteral("unsubscribe %1").arg(subscriptionId));
    }
    bool switchToAnotherVideo(cvd::tsubscriptionid subscriptionId) override
    {
        calls.append(QStringLiteral("another %1").arg(subscriptionId));
        // Reports success whatever the subscription, so callers go down the path where another
        // video was found.
        return true;
    }
    void dropCall(cvd::CallDropType dropType) override
    {
        calls.append(QStringLiteral("drop call %1").arg(int(dropType)));
    }
    void upgradeCall(const QSet<qint64>& userIds) override
    {
        // A QSet has no fixed order, and Qt may vary it from run to run. Sorting makes the line
        // repeatable: the users 30, 4 and 12 always give "upgrade 4,12,30".
        QList<qint64> sorted(userIds.cbegin(), userIds.cend());
        std::sort(sorted.begin(), sorted.end());
        QStringList ids;
        for (qint64 id : sorted) {
            ids.append(QString::number(id));
        }
        calls.append(QStringLiteral("upgrade %1").arg(ids.join(QLatin1Char(','))));
    }
    void stopCall(const cvd::calls::OrgCallId& key, const cvd::base::OrgPeerId& target) override
    {
        // The parameter hides the static function of the same name, so the call has to be
        // qualified with the class. The organization of the target is not part of the line.
        calls.append(QStringLiteral("stop %1 target %2:%3")
                         .arg(RecordingCallsManager::key(key))
                         .arg(target.peerId.kind)
                         .arg(target.peerId.id));
    }
    void joinConferenceCall(const cvd::base::JoinableConferenceCall& joinable, bool forceCameraMute) override
    {
        // Kept whole because the line below holds only the conference and the mute flag; a test
        // reads the invitation from here. A later join overwrites it.
        joined = joinable;
        const cvd::base::ConferenceCall* call = joinable.call;
        // A joinable without a conference is written as "join 255:0/0", so the request is still
        // recorded and nothing is read through the null pointer.
        calls.append(QStringLiteral("join %1:%2/%3 mute %4")
                         .arg(call != nullptr ? call->peerId().kind : 255)
                         .arg(call != nullptr ? call->peerId().id : 0)
                         .arg(call != nullptr ? call->callId() : 0)
                         .arg(int(forceCameraMute)));
    }
    void startScheduledCall(cvd::base::meetings::ScheduledCall* call, const QString& token, qint64 callId,
                            cvd::CallTypes callType) override
    {
        // A null scheduled call is written with id 0, and the token, call id and type are still
        // recorded.
        calls.append(QStringLiteral("start scheduled %1 token %2 call %3 type %4")
                         .arg(call != nullptr ? call->id() : 0)
                         .arg(token)
                         .arg(callId)
                         .arg(int(callType)));
    }
    // This, the null renderer and the empty visitor below agree with each other: code that asks
    // for video finds no subscriptions, and the callback it passes is not run.
    QList<cvd::tsubscriptionid> subscriptions() const override { return {}; }
    cvd::rtclib::VideoRendererPtr renderer(cvd::rtclib::VideoRendererType,
                                           cvd::tsubscriptionid) const override
    {
        return nullptr;
    }
    void
    forEachSubscriptionRenderer(const std::function<void(cvd::tsubscriptionid, cvd::rtclib::VideoRendererPtr,
                                                         cvd::rtclib::VideoRendererType)>&) const override
    {}
    // Refused: there is no call to record.
    bool setRecordingEnabled(bool enabled, const QString& path) override
    {
        // The request is recorded before it is refused, so a test can check both that recording
        // was asked for and how the caller handles false.
        calls.append(QStringLiteral("record %1 %2").arg(int(enabled)).arg(path));
        return false;
    }
    void setRecordingEnabled(const cvd::base::CallParticipantId& participant, bool enabled,
                             const QString& path) override
    {
        calls.append(
            QStringLiteral("record participant %1 %2 %3").arg(participant.id).arg(int(enabled)).arg(path));
    }
    // Stays false after setRecordingEnabled, in line with its refusal.
    bool isRecording() const override { return false; }
};
