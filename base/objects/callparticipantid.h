/*
 * A small value type that identifies a participant by kind and id together, so user 5 and
 * anonymous 5 are different participants. It is compared and ordered by that pair, which lets it
 * serve as a key in sorted containers.
 */
#pragma once

#include "tl/core/tlptr.h"

#include <QMetaType>
#include <QSharedPointer>

namespace tl::calls {
class TLCallParticipant;
}
namespace tl::calls::conference {
class TLConferenceParticipantId;
class TLConferenceCallParticipant;
class TLInputConferenceParticipant;
} // namespace tl::calls::conference

namespace cvd::base {

// Who a call participant is: a user (0), an anonymous participant (1) or this client's own
// anonymous participant (2), with the user or anonymous user id.
struct CallParticipantId
{
    enum Kind
    {
        User = 0,
        Anonymous = 1,
        AnonymousSelf = 2
    };

    // Stored as a plain number, so values outside Kind are possible; toInputParticipant treats
    // those as users.
    qint32 kind = User;
    qint64 id = 0;

    constexpr CallParticipantId() = default;
    constexpr CallParticipantId(qint32 kind, qint64 id)
        : kind(kind)
        , id(id)
    {}
    static constexpr CallParticipantId forUser(qint64 id) { return {User, id}; }

    static CallParticipantId fromTL(const tl::Ptr<tl::calls::conference::TLConferenceParticipantId>& id);
    static CallParticipantId
    fromTLParticipant(const tl::Ptr<tl::calls::conference::TLConferenceCallParticipant>& participant);
    // The sender of one-to-one signaling.
    static CallParticipantId fromTLSender(const tl::Ptr<tl::calls::TLCallParticipant>& sender);
    tl::Ptr<tl::calls::conference::TLInputConferenceParticipant> toInputParticipant() const;

    // Looks at the id alone: an AnonymousSelf with id 0 is null too, although it does not equal a
    // default-constructed value.
    bool isNull() const { return id == 0; }
    friend bool operator==(const CallParticipantId& a, const CallParticipantId& b)
    {
        return a.kind == b.kind && a.id == b.id;
    }
    friend bool operator!=(const CallParticipantId& a, const CallParticipantId& b) { return !(a == b); }
    // Orders by kind first, then by id, so user 9 comes before anonymous 2.
    friend bool operator<(const CallParticipantId& a, const CallParticipantId& b)
    {
        return a.kind != b.kind ? a.kind < b.kind : a.id < b.id;
    }
};

} // namespace cvd::base

// Lets the id be stored in a QVariant.
Q_DECLARE_METATYPE(cvd::base::CallParticipantId)
