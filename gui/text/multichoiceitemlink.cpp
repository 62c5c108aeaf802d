/*
 * Submits the choices stored at construction through the installed LinkActions. Equality includes
 * that list and its order, so a link made after the choices changed is a different link.
 */
#include "gui/text/multichoiceitemlink.h"

#include "gui/text/linkactions.h"

namespace cvd::base {

void MultiChoiceItemLink::onClick()
{
    if (LinkActions* actions = LinkActions::current()) {
        actions->submitChoice(m_peer, m_senderId, m_messageId, m_choices);
    }
}

bool MultiChoiceItemLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const MultiChoiceItemLink*>(other);
    return link != nullptr && link->m_peer == m_peer && link->m_senderId == m_senderId &&
           link->m_messageId == m_messageId && link->m_choices == m_choices;
}

} // namespace cvd::base
