/*
 * Builds conference call participants in schema form from the flag bits of
 * ConferenceCallParticipant. schemaParticipant() and schemaGuest() differ in the schema type and
 * in how they identify the person, but both take their state from schemaParticipantState(), so a
 * flag means the same for either.
 */
#pragma once

#include "base/objects/conferencecallparticipant.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/tl.h"

#include <QSharedPointer>

// A participant's state as the schema gives it, from the participant's flags.
inline tl::Ptr<tl::calls::conference::TL_callParticipantState> schemaParticipantState(quint32 flags)
{
    using P = cvd::base::ConferenceCallParticipant;
    auto state = tl::Ptr<tl::calls::conference::TL_callParticipantState>::create();
    // Each field becomes true when its bit is set in flags, independently of the others; flags of
    // 0 therefore leave them all false. A new flag needs its own line here, or it is silently
    // lost.
    state->isConnected = flags & P::IsConnected;
    state->audioMuted = flags & P::IsAudioMuted;
    state->videoPublished = flags & P::IsVideoPublished;
    // The names part ways here: the camera flag fills videoMuted, and the screen has a flag and
    // field of its own.
    state->videoMuted = flags & P::IsCameraMuted;
    state->screenMuted = flags & P::IsScreenMuted;
    state->isLeaving = flags & P::IsLeaving;
    state->isAllowedToSpeak = flags & P::IsAllowedToSpeak;
    state->isRequestedToSpeak = flags & P::IsRequestedToSpeak;
    state->svcEnabled = flags & P::IsSvcEnabled;
    state->isSpeaking = flags & P::IsSpeaking;
    return state;
}

// A user's place in a conference call as the schema gives it.
inline tl::Ptr<tl::calls::conference::TLConferenceCallParticipant> schemaParticipant(qint32 userId,
                                                                                     quint32 flags)
{
    auto state = schemaParticipantState(flags);
    auto user = tl::Ptr<tl::TL_quenmarkUserId>::create();
    user->id = userId;
    auto participant = tl::Ptr<tl::calls::conference::TL_conferenceCallParticipant>::create();
    participant->userId = user;
    participant->state = state;
    return participant;
}

// An anonymous guest's place in a conference call.
inline tl::Ptr<tl::calls::conference::TLConferenceCallParticipant> schemaGuest(qint64 anonUserId,
                                                                               quint32 flags)
{
    // A guest is known by a 64-bit id in participantId, where a user has a 32-bit one in userId.
    auto id = tl::Ptr<tl::TL_anonymousParticipantId>::create();
    id->anonUserId = anonUserId;
    auto participant = tl::Ptr<tl::calls::conference::TL_conferenceCallParticipantAnonymous>::create();
    participant->participantId = id;
    participant->state = schemaParticipantState(flags);
    return participant;
}
