/*
 * Ties a role to an anonymous user, so that a conversation can keep such members in the same map
 * as registered ones.
 */
#pragma once

#include "base/objects/cvchatparticipant.h"

namespace cvd::base {

namespace anonymous {
class CVAnonymousUser;
}

// The member record of an anonymous user.
class CVChatParticipantAnonymousUser final : public CVChatParticipant
{
public:
    // The pointer must not be null, since id() dereferences it.
    CVChatParticipantAnonymousUser(qint32 role, anonymous::CVAnonymousUser* user)
        : CVChatParticipant(role)
        , m_user(user)
    {}

    anonymous::CVAnonymousUser* user() const { return m_user; }
    qint64 id() const override;
    // Anonymous members are therefore not counted in a chat's online figure.
    bool isOnline() const override { return false; }
    CVChatParticipantAnonymousUser* asAnonymousParticipant() override { return this; }

private:
    anonymous::CVAnonymousUser* m_user;
};

} // namespace cvd::base
