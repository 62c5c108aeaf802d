/*
 * Keeps the state bits of one participant and turns their flips into subscriber hooks of the call.
 * A state object goes through setState, which packs it into a word with stateFlagsFromTL and hands
 * it flag by flag to setFlag; that method ignores a flag that doesn't change, stores one that does
 * and notifies through the call. Once the call is gone m_call is null: flags are still stored, but
 * nobody is told. callerUser looks up the person behind the id in the context model and falls back
 * on a placeholder.
 */
#include "base/objects/conferencecallparticipant.h"

#include "base/context/contextmodel.h"
#include "base/objects/calleruserunknown.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "tl/generated/calls_conference.h"

namespace cvd::base {

namespace {

struct FlagName
{
    quint32 flag;
    const char* name;
};

// setState walks this table, so a flag left out here would never be applied from a state word. The
// order is also the order of the hooks: connection first, leaving last.
constexpr FlagName FlagNames[] = {
    {ConferenceCallParticipant::IsConnected, "IsConnected"},
    {ConferenceCallParticipant::IsVideoPublished, "IsVideoPublished"},
    {ConferenceCallParticipant::IsCameraMuted, "IsCameraMuted"},
    {ConferenceCallParticipant::IsScreenMuted, "IsScreenMuted"},
    {ConferenceCallParticipant::IsSvcEnabled, "IsSvcEnabled"},
    {ConferenceCallParticipant::IsAudioMuted, "IsAudioMuted"},
    {ConferenceCallParticipant::IsRequestedToSpeak, "IsRequestedToSpeak"},
    {ConferenceCallParticipant::IsAllowedToSpeak, "IsAllowedToSpeak"},
    {ConferenceCallParticipant::IsSpeaking, "IsSpeaking"},
    {ConferenceCallParticipant::IsLeaving, "IsLeaving"},
};

const char* flagName(quint32 flag)
{
    for (const FlagName& entry : FlagNames) {
        if (entry.flag == flag) {
            return entry.name;
        }
    }
    return nullptr;
}

} // namespace

ConferenceCallParticipant::ConferenceCallParticipant(
    ConferenceCall* call, const tl::Ptr<tl::calls::conference::TLConferenceCallParticipant>& participant)
    : m_call(call)
    , m_id(CallParticipantId::fromTLParticipant(participant))
    , m_flags(participant ? stateFlagsFromTL(participant->state) : 0)
{
    // Built in the body because m_unknownCaller is declared before m_id: in the initializer list
    // it would be made first, from an id not yet set.
    m_unknownCaller = std::make_unique<CallerUserUnknown>(m_id);
}

// Defined here, where CallerUserUnknown is a complete type, as the unique_ptr needs that to delete
// it.
ConferenceCallParticipant::~ConferenceCallParticipant() = default;

bool ConferenceCallParticipant::isSelf() const
{
    // Anonymous ids tell self by their kind alone. A User id has to be compared with the model's
    // own id, so it counts as self only while the call exists.
    if (m_id.kind != CallParticipantId::User) {
        return m_id.kind == CallParticipantId::AnonymousSelf;
    }
    return m_call != nullptr && m_id.id == m_call->model()->selfId();
}

bool ConferenceCallParticipant::isCreator() const
{
    return m_call != nullptr && m_id == m_call->creatorId();
}

qint64 ConferenceCallParticipant::callId() const
{
    return m_call != nullptr ? m_call->callId() : 0;
}

CallerUser* ConferenceCallParticipant::callerUser()
{
    // Only a successful lookup is kept. While the model doesn't know the user, each call tries
    // again and returns the placeholder, which lives no longer than this participant.
    if (m_callerCache == nullptr && m_call != nullptr) {
        ContextModel* model = m_call->model();
        if (m_id.kind == CallParticipantId::User) {
            m_callerCache = model->user(m_id.id);
        } else {
            m_callerCache = model->anonymousUser(m_id.id);
        }
    }
    return m_callerCache != nullptr ? m_callerCache : m_unknownCaller.get();
}

tl::Ptr<tl::calls::conference::TLInputConferenceParticipant>
ConferenceCallParticipant::toInputParticipant() const
{
    return m_id.toInputParticipant();
}

bool ConferenceCallParticipant::setFlag(quint32 flag, bool on, bool notifyChanged)
{
    if (flag == 0) {
        return false;
    }
    const bool allSet = (m_flags & flag) == flag;
    if (on == allSet) {
        return false;
    }
    // With flags 5 (connected, camera muted), turning IsCameraMuted off gives 5 & ~4 = 1, and
    // turning IsAudioMuted on gives 5 | 32 = 37.
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
    const char* name = flagName(flag);
    if (m_stateApplied && name != nullptr) {
        log("calls::conference", LogLevel::Info, 1,
            QStringLiteral("Participant state flag changed: %0 = %1 [ uid = %2 ]")
                .arg(QLatin1String(name))
                .arg(on ? 1 : 0)
                .arg(m_id.id));
    }
    if (m_call == nullptr) {
        return true;
    }
    using S = ConferenceCallSubscriber;
    switch (flag) {
    case IsConnected:
        // The call is given the id because the hooks take a shared pointer, and this object holds
        // none to itself.
        m_call->notifyParticipantsChanged();
        m_call->notify(m_id, on ? &S::onParticipantConnected : &S::onParticipantDisconnected);
        break;
    case IsVideoPublished:
        m_call->notify(m_id, &S::onVideoPublishedChanged);
        break;
    case IsCameraMuted:
        m_call->notify(m_id, &S::onCameraMutedChanged);
        // Camera and screen muting both raise this hook too, so a subscriber that treats them
        // alike can override just one method.
        m_call->notify(m_id, &S::onMediaMutedChanged);
        break;
    case IsScreenMuted:
        m_call->notify(m_id, &S::onScreenMutedChanged);
        m_call->notify(m_id, &S::onMediaMutedChanged);
        break;
    case IsAudioMuted:
        m_call->notify(m_id, &S::onAudioMutedChanged);
        break;
    case IsRequestedToSpeak:
        m_call->notify(m_id, &S::onRequestedToSpeakChanged);
        break;
    case IsAllowedToSpeak:
        m_call->notify(m_id, &S::onAllowedToSpeakChanged);
        break;
    case IsSpeaking:
        m_call->notify(m_id, &S::onSpeakingChanged);
        break;
    case IsLeaving:
        // Only the start of leaving has a hook; clearing the flag shows up in onParticipantChanged
        // alone.
        if (on) {
            m_call->notify(m_id, &S::onParticipantLeaving);
        }
        break;
    // IsSvcEnabled ends up here: it has no hook of its own and is seen only through
    // onParticipantChanged.
    default:
        break;
    }
    // Tested again because a hook above may have ended the call, which clears the pointer.
    if (notifyChanged && m_call != nullptr) {
        m_call->notify(m_id, &S::onParticipantChanged);
    }
    return true;
}

void ConferenceCallParticipant::setState(quint32 word)
{
    const quint32 previous = m_flags;
    // The general notification is held back for each flag and sent once below. Going from 1 to 33
    // flips only IsAudioMuted (32), so subscribers get onAudioMutedChanged and then a single
    // onParticipantChanged.
    for (const FlagName& entry : FlagNames) {
        setFlag(entry.flag, (word & entry.flag) != 0, false);
    }
    if (word != previous && m_call != nullptr) {
        m_call->notify(m_id, &ConferenceCallSubscriber::onParticipantChanged);
    }
    // Set last, so the first state is applied without a log line per flag; later flips are logged.
    m_stateApplied = true;
}

void ConferenceCallParticipant::setState(const tl::Ptr<tl::calls::conference::TLCallParticipantState>& state)
{
    // A null state becomes the word 0, which clears the flags and reports a connected participant
    // as disconnected.
    setState(stateFlagsFromTL(state));
}

quint32 ConferenceCallParticipant::stateFlagsFromTL(
    const tl::Ptr<tl::calls::conference::TLCallParticipantState>& state)
{
    const auto* s = state ? state->asCallParticipantState() : nullptr;
    if (s == nullptr) {
        return 0;
    }
    quint32 flags = 0;
    // Each field adds its own bit: connected with muted audio gives 1 | 32 = 33.
    flags |= s->isConnected ? quint32(IsConnected) : 0u;
    flags |= s->videoPublished ? quint32(IsVideoPublished) : 0u;
    flags |= s->videoMuted ? quint32(IsCameraMuted) : 0u;
    flags |= s->screenMuted ? quint32(IsScreenMuted) : 0u;
    flags |= s->svcEnabled ? quint32(IsSvcEnabled) : 0u;
    flags |= s->audioMuted ? quint32(IsAudioMuted) : 0u;
    flags |= s->isRequestedToSpeak ? quint32(IsRequestedToSpeak) : 0u;
    flags |= s->isAllowedToSpeak ? quint32(IsAllowedToSpeak) : 0u;
    flags |= s->isSpeaking ? quint32(IsSpeaking) : 0u;
    flags |= s->isLeaving ? quint32(IsLeaving) : 0u;
    return flags;
}

} // namespace cvd::base
