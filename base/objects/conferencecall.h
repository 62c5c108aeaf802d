/*
 * Holds one group call: its type, its version, a map of participants and the set of subscribers
 * that hear of changes. A change can also start in a participant, which as a friend reaches the
 * private notify methods when one of its flags flips. Participants are shared pointers and may be
 * kept elsewhere, while subscribers are plain pointers that have to leave the set before they die.
 * The version keeps updates in step: acceptVersion takes the current or the next number, and
 * requestFullInfo asks for the whole call again.
 */
#pragma once

#include "base/objects/callparticipantid.h"
#include "base/objects/conferencecallsubscriber.h"
#include "base/objects/conferencecalltype.h"
#include "base/objects/cvmodelobject.h"
#include "base/objects/peerid.h"
#include "tl/core/tlptr.h"

#include <QMap>
#include <QSet>

namespace tl::calls::conference {
class TLConferenceCallParticipant;
class TL_conferenceCallFullInfo;
} // namespace tl::calls::conference

namespace cvd::base {

class CallerUser;
class CVPeerData;
class ConferenceCallParticipant;

// The running group call of a conversation with its participants; tells its subscribers of
// every change. Owned by the context registry.
class ConferenceCall : public CVModelObject
{
public:
    using Participant = QSharedPointer<ConferenceCallParticipant>;
    using Participants = QMap<CallParticipantId, Participant>;
    using SchemaParticipants = QList<tl::Ptr<tl::calls::conference::TLConferenceCallParticipant>>;

    ConferenceCall(ContextModel* model, const ConferenceCallType& type, qint64 callId, const PeerId& peerId,
                   const CallParticipantId& creatorId, qint32 version);
    virtual ~ConferenceCall();

    // Participants and subscribers hold this object's address; a copy would be unknown to them.
    ConferenceCall(const ConferenceCall&) = delete;
    ConferenceCall& operator=(const ConferenceCall&) = delete;

    const ConferenceCallType& type() const { return m_type; }
    void setType(const ConferenceCallType& type);
    qint64 callId() const { return m_callId; }
    const PeerId& peerId() const { return m_peerId; }
    const CallParticipantId& creatorId() const { return m_creatorId; }
    qint32 version() const { return m_version; }
    // Hands out the live map by reference, so copy it before a loop whose body may add or remove
    // participants.
    const Participants& participants() const { return m_participants; }
    CVPeerData* peer() const;
    OrgPeerId orgPeerId() const;
    bool isModerated() const { return m_type.kind == ConferenceCallType::Moderated; }
    bool isBroadcast() const { return m_type.kind == ConferenceCallType::Broadcast; }
    bool isVideoAllowed() const { return m_type.videoAllowed; }
    bool isDefaultAllowedToSpeak() const { return m_type.defaultAllowedToSpeak; }
    bool isCreatedBySelf() const;
    // Some scheduled meeting of the context has the conversation's id as its chat.
    bool isScheduledMeetingCall() const;
    Participant creator() const { return participant(m_creatorId); }
    CallerUser* creatorUser() const;
    // An id that isn't in the map gives a null pointer and adds no entry, so callers need a null
    // check. creator() passes the same null on when the creator isn't among the participants.
    Participant participant(const CallParticipantId& id) const { return m_participants.value(id); }
    int participantCount() const { return int(m_participants.size()); }
    Participant selfParticipant() const;
    CallParticipantId selfParticipantId() const;
    int publishedVideoCount() const;
    int remoteVisibleVideoCount() const;
    bool hasActiveParticipant() const;

    // True for the current version (no change) or the next one (stored).
    bool acceptVersion(qint32 version);
    // Asks the context's calls controller for the whole call again.
    void requestFullInfo() const;
    Participant
    addParticipant(const tl::Ptr<tl::calls::conference::TLConferenceCallParticipant>& participant);
    void removeParticipant(const CallParticipantId& id);
    void applyFullInfo(const tl::calls::conference::TL_conferenceCallFullInfo& info, qint32 version);
    void setParticipants(const SchemaParticipants& participants, qint32 version);
    void mergeParticipants(const Participants& participants, qint32 version);

    // The subscribers form a set, so subscribing the same pointer twice still gives one call per
    // change.
    void subscribe(ConferenceCallSubscriber* subscriber) { m_subscribers.insert(subscriber); }
    void unsubscribe(ConferenceCallSubscriber* subscriber) { m_subscribers.remove(subscriber); }

private:
    friend class ConferenceCallParticipant;
    using ParticipantHook = void (ConferenceCallSubscriber::*)(const Participant&);

    // Walk a snapshot; subscribers that left during the walk are skipped.
    template <typename F> void forEachSubscriber(F f);
    // The member pointer picks the subscriber method, for example
    // &ConferenceCallSubscriber::onSpeakingChanged, so one method serves the hooks that take a
    // participant.
    void notify(const CallParticipantId& id, ParticipantHook hook);
    void notify(const Participant& participant, ParticipantHook hook);
    // Kept apart from notify because onParticipantsChanged takes no participant and doesn't fit
    // ParticipantHook.
    void notifyParticipantsChanged();

    ConferenceCallType m_type;
    qint64 m_callId;
    PeerId m_peerId;
    CallParticipantId m_creatorId;
    qint32 m_version;
    // Sorted by id, so CallParticipantId needs a consistent operator<.
    Participants m_participants;
    QSet<ConferenceCallSubscriber*> m_subscribers;
};

} // namespace cvd::base
