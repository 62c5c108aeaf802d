/*
 * Passes the stored message key to the installed LinkActions on a click; two links are equal when
 * their keys' peer and id match.
 */
#include "gui/text/historymessagelink.h"

#include "gui/text/linkactions.h"

namespace cvd::base {

void HistoryMessageLink::onClick()
{
    if (LinkActions* actions = LinkActions::current()) {
        actions->openMessage(m_message);
    }
}

bool HistoryMessageLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const HistoryMessageLink*>(other);
    return link != nullptr && link->m_message == m_message;
}

} // namespace cvd::base
