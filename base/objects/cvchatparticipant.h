#pragma once

#include <QtGlobal>

namespace cvd::base {

class CVChatParticipantUser;
class CVChatParticipantAnonymousUser;

// A member record of a conversation: the role and the member, which the registry owns.
class CVChatParticipant
{
public:
    virtual ~CVChatParticipant() = default;

    qint32 role() const { return m_role; }
    void setRole(qint32 role) { m_role = role; }

    virtual qint64 id() const = 0;
    virtual bool isOnline() const = 0;
    virtual CVChatParticipantUser* asUserParticipant() { return nullptr; }
    virtual CVChatParticipantAnonymousUser* asAnonymousParticipant() { return nullptr; }

protected:
    explicit CVChatParticipant(qint32 role)
        : m_role(role)
    {}

private:
    qint32 m_role;
};

} // namespace cvd::base
