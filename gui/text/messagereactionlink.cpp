/*
 * Passes the peer, message id and reaction to the installed LinkActions, which does the toggling.
 * Equality compares the reaction's characters, so separate copies of one string match.
 */
#include "gui/text/messagereactionlink.h"

#include "gui/text/linkactions.h"

namespace cvd::base {

void MessageReactionLink::onClick()
{
    if (LinkActions* actions = LinkActions::current()) {
        actions->toggleReaction(m_peer, m_messageId, m_reaction);
    }
}

bool MessageReactionLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const MessageReactionLink*>(other);
    return link != nullptr && link->m_peer == m_peer && link->m_messageId == m_messageId &&
           link->m_reaction == m_reaction;
}

} // namespace cvd::base
