/*
 * Works out what the current user may do in a chat from the role, the kind of context, the write
 * policy and whether a call is running. A temporary context lifts the limits on outsiders, so most
 * role checks here come paired with isTemporaryContext().
 */
#include "base/objects/cvchatpeer.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/peerlinks.h"
#include "tl/generated/messages.h"

namespace cvd::base {

bool CVChatPeer::hasConferenceCall() const
{
    return model()->conferenceCall(peerId()) != nullptr;
}

bool CVChatPeer::isTemporaryContext() const
{
    return context()->isTemporary();
}

bool CVChatPeer::isReadOnly() const
{
    if (role() == Outsider && !isTemporaryContext()) {
        return true;
    }
    // An Admin or a running call lifts the policy. A guest in a temporary context passes the first
    // test but is still held by this one.
    return m_writePolicy == WriteWhileCall && !isAdmin() && !hasConferenceCall();
}

QString CVChatPeer::publicLink() const
{
    // The invite token wins over the alias link of the base class.
    if (!m_inviteToken.isEmpty()) {
        return makeJoinChatLink(quint32(organizationId()), m_inviteToken);
    }
    return CVConversationPeer::publicLink();
}

bool CVChatPeer::canJoin() const
{
    // Either way in is enough: a public chat needs no token, and a token opens a private one.
    return role() == Outsider && !isTemporaryContext() && (isPublic() || !m_inviteToken.isEmpty());
}

bool CVChatPeer::isOutsider() const
{
    return role() == Outsider && !isTemporaryContext();
}

void CVChatPeer::setWritePolicy(qint32 policy)
{
    // An unchanged policy must not queue an update, as update() sets it each time it applies a
    // chat.
    if (policy == m_writePolicy) {
        return;
    }
    m_writePolicy = policy;
    queueUpdate(PeerChange::FullChat);
}

qint32 CVChatPeer::writePolicyFromTL(const tl::Ptr<tl::messages::TLWritePolicy>& policy)
{
    // A missing or other policy leaves writing open.
    return policy && policy->asWritePolicyAllowedWhileCall() ? WriteWhileCall : AlwaysWrite;
}

} // namespace cvd::base
