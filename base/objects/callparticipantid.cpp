/*
 * Reduces several schema forms of a participant to one pair of kind and id, and builds the input
 * object that names a participant in requests. The three conversions from the schema send users
 * through forUser and anonymous participants through fromAnonymous. A null pointer or an unmatched
 * constructor gives the default id, which isNull reports.
 */
#include "base/objects/callparticipantid.h"

#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

// Both forms carry an anonymous user id and differ in kind alone. The kind must be kept, because
// toInputParticipant picks the input object by it.
CallParticipantId fromAnonymous(const tl::Ptr<tl::TLAnonymousParticipantId>& id)
{
    if (id.isNull()) {
        return {};
    }
    if (const auto* self = id->asAnonymousParticipantIdSelf()) {
        return {CallParticipantId::AnonymousSelf, self->anonUserId.value};
    }
    if (const auto* other = id->asAnonymousParticipantId()) {
        return {CallParticipantId::Anonymous, other->anonUserId.value};
    }
    return {};
}

} // namespace

CallParticipantId
CallParticipantId::fromTL(const tl::Ptr<tl::calls::conference::TLConferenceParticipantId>& id)
{
    if (id.isNull()) {
        return {};
    }
    if (const auto* user = id->asConferenceParticipantId()) {
        return forUser(user->userId.value);
    }
    if (const auto* anonymous = id->asConferenceParticipantIdAnonymous()) {
        return fromAnonymous(anonymous->participantId);
    }
    return {};
}

CallParticipantId CallParticipantId::fromTLParticipant(
    const tl::Ptr<tl::calls::conference::TLConferenceCallParticipant>& participant)
{
    if (participant.isNull()) {
        return {};
    }
    if (const auto* user = participant->asConferenceCallParticipant()) {
        // The user id is itself a schema object with a plain and a temporary form. Both become a
        // User id, so the result does not tell which one came.
        if (const auto* id = user->userId ? user->userId->asQuenmarkUserId() : nullptr) {
            return forUser(id->id.value);
        }
        if (const auto* temp = user->userId ? user->userId->asQuenmarkUserIdTemp() : nullptr) {
            return forUser(temp->id.value);
        }
        return {};
    }
    if (const auto* anonymous = participant->asConferenceCallParticipantAnonymous()) {
        return fromAnonymous(anonymous->participantId);
    }
    if (const auto* temp = participant->asConferenceCallParticipantTemp()) {
        return fromAnonymous(temp->participantId);
    }
    return {};
}

CallParticipantId CallParticipantId::fromTLSender(const tl::Ptr<tl::calls::TLCallParticipant>& sender)
{
    if (sender.isNull()) {
        return {};
    }
    if (const auto* user = sender->asCallParticipantUser()) {
        return forUser(user->userId.value);
    }
    if (const auto* anonymous = sender->asCallParticipantAnonymousUser()) {
        return fromAnonymous(anonymous->participantId);
    }
    return {};
}

tl::Ptr<tl::calls::conference::TLInputConferenceParticipant> CallParticipantId::toInputParticipant() const
{
    using namespace tl::calls::conference;
    switch (kind) {
    case Anonymous: {
        auto input = tl::Ptr<TL_inputConferenceParticipantAnonymous>::create();
        input->anonUserId = id;
        return input;
    }
    case AnonymousSelf:
        // This form is sent without the id; the kind says enough.
        return tl::Ptr<TL_inputConferenceParticipantAnonymousSelf>::create();
    default: {
        auto input = tl::Ptr<TL_inputConferenceParticipant>::create();
        // The request gets the low 32 bits of the 64-bit id: 5 stays 5, while 4294967301 (2^32 +
        // 5) would also be sent as 5.
        input->userId = qint32(quint32(quint64(id) & 0xFFFFFFFFu));
        return input;
    }
    }
}

} // namespace cvd::base
