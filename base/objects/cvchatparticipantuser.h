/*
 * Ties a role to a registered user, so that one user can hold a different role in each
 * conversation.
 */
#pragma once

#include "base/objects/cvchatparticipant.h"

namespace cvd::base {

class CVUser;

// The member record of a user.
class CVChatParticipantUser final : public CVChatParticipant
{
public:
    // The user must not be null and must outlive the record, which reads through this pointer.
    CVChatParticipantUser(qint32 role, CVUser* user)
        : CVChatParticipant(role)
        , m_user(user)
    {}

    CVUser* user() const { return m_user; }
    qint64 id() const override;
    bool isOnline() const override;
    CVChatParticipantUser* asUserParticipant() override { return this; }

private:
    CVUser* m_user;
};

} // namespace cvd::base
