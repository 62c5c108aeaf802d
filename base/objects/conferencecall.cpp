/*
 * Keeps the participants of one conference call by id, along with a version number, and tells
 * subscribers what changed. Single changes arrive through addParticipant and removeParticipant,
 * whole lists through setParticipants, which builds new objects and lets mergeParticipants compare
 * them with the stored ones. Participants are shared and may outlive the call, so their back
 * pointer is cleared when they leave or the call ends. Callbacks run over a snapshot of the
 * subscribers, which may therefore change during a notification.
 */
#include "base/objects/conferencecall.h"

#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvuser.h"
#include "base/objects/scheduledmeeting.h"
#include "tl/generated/calls_conference.h"

#include <algorithm>

namespace cvd::base {

ConferenceCall::ConferenceCall(ContextModel* model, const ConferenceCallType& type, qint64 callId,
                               const PeerId& peerId, const CallParticipantId& creatorId, qint32 version)
    : CVModelObject(model)
    , m_type(type)
    , m_callId(callId)
    , m_peerId(peerId)
    , m_creatorId(creatorId)
    , m_version(version)
{}

ConferenceCall::~ConferenceCall()
{
    // A callback may unsubscribe others that are not reached yet, so the loop runs on a copy and
    // checks each pointer against the live set before using it.
    const QList<ConferenceCallSubscriber*> snapshot(m_subscribers.cbegin(), m_subscribers.cend());
    for (ConferenceCallSubscriber* subscriber : snapshot) {
        if (m_subscribers.contains(subscriber)) {
            subscriber->onConferenceCallDestroyed();
            subscriber->setConferenceCall(nullptr);
        }
    }
    m_subscribers.clear();
    // Participants still held elsewhere would otherwise keep a pointer to the destroyed call.
    for (const Participant& participant : std::as_const(m_participants)) {
        participant->m_call = nullptr;
    }
}

// Subscribers that leave during the round are skipped, and those that join during it are first
// called in the next one.
template <typename F> void ConferenceCall::forEachSubscriber(F f)
{
    const QList<ConferenceCallSubscriber*> snapshot(m_subscribers.cbegin(), m_subscribers.cend());
    for (ConferenceCallSubscriber* subscriber : snapshot) {
        if (m_subscribers.contains(subscriber)) {
            f(subscriber);
        }
    }
}

// The local copy keeps the participant alive even if a callback removes it from the call. An id
// that is not stored notifies nobody.
void ConferenceCall::notify(const CallParticipantId& id, ParticipantHook hook)
{
    const Participant stored = m_participants.value(id);
    if (stored) {
        notify(stored, hook);
    }
}

// Serves participants already taken out of the map, which a lookup by id would no longer find.
void ConferenceCall::notify(const Participant& participant, ParticipantHook hook)
{
    forEachSubscriber(
        [&participant, hook](ConferenceCallSubscriber* subscriber) { (subscriber->*hook)(participant); });
}

void ConferenceCall::notifyParticipantsChanged()
{
    forEachSubscriber([](ConferenceCallSubscriber* subscriber) { subscriber->onParticipantsChanged(); });
}

void ConferenceCall::setType(const ConferenceCallType& type)
{
    m_type = type;
    notifyParticipantsChanged();
}

CVPeerData* ConferenceCall::peer() const
{
    return model()->peer(m_peerId);
}

OrgPeerId ConferenceCall::orgPeerId() const
{
    return OrgPeerId{organizationId(), m_peerId};
}

// For a user the id decides, for an anonymous creator the kind does: another anonymous participant
// is never taken for this client.
bool ConferenceCall::isCreatedBySelf() const
{
    if (m_creatorId.kind != CallParticipantId::User) {
        return m_creatorId.kind == CallParticipantId::AnonymousSelf;
    }
    return m_creatorId.id == model()->selfId();
}

CallerUser* ConferenceCall::creatorUser() const
{
    if (m_creatorId.kind == CallParticipantId::User) {
        return model()->user(m_creatorId.id);
    }
    return model()->anonymousUser(m_creatorId.id);
}

ConferenceCall::Participant ConferenceCall::selfParticipant() const
{
    for (const Participant& participant : m_participants) {
        if (participant->isSelf()) {
            return participant;
        }
    }
    return {};
}

CallParticipantId ConferenceCall::selfParticipantId() const
{
    const Participant self = selfParticipant();
    return self ? self->id() : CallParticipantId();
}

int ConferenceCall::publishedVideoCount() const
{
    int count = 0;
    for (const Participant& participant : m_participants) {
        count += participant->isVideoPublished() ? 1 : 0;
    }
    return count;
}

// The own video is counted in the loop and then taken off: three visible videos, one of them the
// own, give 2.
int ConferenceCall::remoteVisibleVideoCount() const
{
    int count = 0;
    for (const Participant& participant : m_participants) {
        count += participant->hasVisibleVideo() ? 1 : 0;
    }
    const Participant self = selfParticipant();
    return self && self->hasVisibleVideo() ? count - 1 : count;
}

// A participant alone in the call counts as active when it is the own one. With others present
// only they decide: in a moderated call one must be allowed to speak, otherwise one must have
// audio or some video unmuted. An empty call gives false.
bool ConferenceCall::hasActiveParticipant() const
{
    if (m_participants.size() == 1 && m_participants.first()->isSelf()) {
        return true;
    }
    for (const Participant& participant : m_participants) {
        if (participant->isSelf()) {
            continue;
        }
        const bool active = isModerated() ? participant->isAllowedToSpeak()
                                          : !(participant->isAudioMuted() && participant->isAllVideoMuted());
        if (active) {
            return true;
        }
    }
    return false;
}

bool ConferenceCall::isScheduledMeetingCall() const
{
    const QList<meetings::ScheduledMeeting*> scheduled = model()->scheduledMeetings();
    return std::any_of(
        scheduled.cbegin(), scheduled.cend(),
        [this](const meetings::ScheduledMeeting* meeting) { return meeting->chatId() == m_peerId.id; });
}

// Accepts the current version again or its direct successor. At version 7, both 7 and 8 pass,
// while 6 and 9 are refused and leave the stored version as it is.
bool ConferenceCall::acceptVersion(qint32 version)
{
    if (version == m_version) {
        return true;
    }
    // Adding in 64 bits keeps the sum from overflowing at the highest qint32.
    if (qint64(version) == qint64(m_version) + 1) {
        m_version = version;
        return true;
    }
    return false;
}

ConferenceCall::Participant
ConferenceCall::addParticipant(const tl::Ptr<tl::calls::conference::TLConferenceCallParticipant>& object)
{
    if (object.isNull() || !(ConferenceCallParticipant::stateFlagsFromTL(object->state) &
                             ConferenceCallParticipant::IsConnected)) {
        return {};
    }
    const CallParticipantId id = CallParticipantId::fromTLParticipant(object);
    // A known id returns the stored participant with its state unchanged and without a
    // notification.
    if (const Participant found = m_participants.value(id)) {
        return found;
    }
    auto participant = QSharedPointer<ConferenceCallParticipant>::create(this, object);
    // Must come before the notifications: subscribers may read the list, and notify looks the
    // participant up by id.
    m_participants.insert(id, participant);
    notifyParticipantsChanged();
    notify(id, &ConferenceCallSubscriber::onParticipantConnected);
    return participant;
}

void ConferenceCall::removeParticipant(const CallParticipantId& id)
{
    // Leaves the map first, so subscribers already see the shorter list. This pointer keeps the
    // participant alive through the callbacks, during which it still refers to the call.
    const Participant removed = m_participants.take(id);
    if (removed.isNull()) {
        return;
    }
    notifyParticipantsChanged();
    notify(removed, &ConferenceCallSubscriber::onParticipantDisconnected);
    // Whoever still holds the participant may outlive the call.
    removed->m_call = nullptr;
}

void ConferenceCall::requestFullInfo() const
{
    if (Context* context = model()->context()) {
        context->callsController()->loadConferenceCallFullInfo(*this);
    }
}

void ConferenceCall::applyFullInfo(const tl::calls::conference::TL_conferenceCallFullInfo& info,
                                   qint32 version)
{
    // The creator stays as it was when the basic info is absent. The participants are replaced in
    // either case.
    if (const auto* basic = info.basicInfo ? info.basicInfo->asConferenceCall() : nullptr) {
        m_creatorId = CallParticipantId::fromTL(basic->createdBy);
    }
    setParticipants(info.participants, version);
}

void ConferenceCall::setParticipants(const SchemaParticipants& participants, qint32 version)
{
    Participants fresh;
    for (const auto& object : participants) {
        if (object.isNull() || !(ConferenceCallParticipant::stateFlagsFromTL(object->state) &
                                 ConferenceCallParticipant::IsConnected)) {
            continue;
        }
        // For an id already in the call this object only carries the new flags; the merge keeps
        // the stored one.
        auto participant = QSharedPointer<ConferenceCallParticipant>::create(this, object);
        fresh.insert(participant->id(), participant);
    }
    mergeParticipants(fresh, version);
}

// Keeps the stored objects of participants that stay, so pointers held elsewhere remain current.
// With A and B stored and B and C given, B takes the new flags, C is added and A is removed. The
// version is set outright, without the test in acceptVersion.
void ConferenceCall::mergeParticipants(const Participants& participants, qint32 version)
{
    // The differences are collected before the map is edited, so it is not changed while being
    // iterated.
    Participants removed;
    for (auto it = m_participants.cbegin(); it != m_participants.cend(); ++it) {
        if (!participants.contains(it.key())) {
            removed.insert(it.key(), it.value());
        }
    }
    Participants added;
    for (auto it = participants.cbegin(); it != participants.cend(); ++it) {
        const Participant kept = m_participants.value(it.key());
        if (kept) {
            kept->setState(it.value()->flags());
        } else {
            added.insert(it.key(), it.value());
        }
    }
    for (auto it = added.cbegin(); it != added.cend(); ++it) {
        // Set before any callback, so a subscriber meets a newcomer that already refers to this
        // call.
        it.value()->m_call = this;
        m_participants.insert(it.key(), it.value());
        if (it.value()->isConnected()) {
            notify(it.key(), &ConferenceCallSubscriber::onParticipantConnected);
        }
    }
    for (auto it = removed.cbegin(); it != removed.cend(); ++it) {
        m_participants.remove(it.key());
        notify(it.value(), &ConferenceCallSubscriber::onParticipantDisconnected);
        // Cleared only after the callback, in which the subscriber may still need the
        // participant's call.
        it.value()->m_call = nullptr;
    }
    // Set before the last notification, so its receivers read the new version; the connect and
    // disconnect callbacks above still see the old one.
    m_version = version;
    notifyParticipantsChanged();
}

} // namespace cvd::base
