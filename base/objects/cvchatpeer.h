/*
 * Adds to a conversation the parts that chats with calls share. The tokens and the policy are
 * plain state filled from outside, and the permission overrides read them together with the base
 * class's role and the model's calls. Subclasses refine the result by overriding isAdmin(), which
 * isReadOnly() consults.
 */
#pragma once

#include "base/objects/cvconversationpeer.h"
#include "tl/core/tlptr.h"

namespace tl::messages {
class TLWritePolicy;
}

namespace cvd::base {

// What group chats and anonymous chats share: invite tokens, the write policy, call permissions.
class CVChatPeer : public CVConversationPeer
{
public:
    enum WritePolicy
    {
        AlwaysWrite = 0,
        // Members who are not admins may write only as long as a conference call exists.
        WriteWhileCall = 1
    };

    using CVConversationPeer::CVConversationPeer;

    bool hasConferenceCall() const override;
    bool isReadOnly() const override;
    QString publicLink() const override;
    bool canJoin() const override;
    // Replaces the base rule, which looks at the public flag alone, so an invite token counts here
    // too.
    bool isJoinable() const override { return canJoin(); }
    bool isOutsider() const override;

    const QString& inviteToken() const { return m_inviteToken; }
    // Only stores the token; no update is queued.
    void setInviteToken(const QString& token) { m_inviteToken = token; }
    const QString& callInvitationToken() const { return m_callInvitationToken; }
    void setCallInvitationToken(const QString& token) { m_callInvitationToken = token; }
    qint32 writePolicy() const { return m_writePolicy; }
    // Queues the write-policy change flags when the value changed.
    void setWritePolicy(qint32 policy);

    static qint32 writePolicyFromTL(const tl::Ptr<tl::messages::TLWritePolicy>& policy);

protected:
    // True for a context that is itself temporary, whatever the role in this chat.
    bool isTemporaryContext() const;

private:
    QString m_inviteToken;
    QString m_callInvitationToken;
    qint32 m_writePolicy = AlwaysWrite;
};

} // namespace cvd::base
