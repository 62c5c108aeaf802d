/*
 * Sends the button's value with its peer, sender and message to the installed LinkActions. Links
 * are equal only when all four match, so two buttons of one message differ by value.
 */
#include "gui/text/keyboardbuttonlink.h"

#include "gui/text/linkactions.h"

namespace cvd::base {

void KeyboardButtonLink::onClick()
{
    if (LinkActions* actions = LinkActions::current()) {
        actions->clickButton(m_peer, m_senderId, m_messageId, m_value);
    }
}

bool KeyboardButtonLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const KeyboardButtonLink*>(other);
    return link != nullptr && link->m_peer == m_peer && link->m_senderId == m_senderId &&
           link->m_messageId == m_messageId && link->m_value == m_value;
}

} // namespace cvd::base
