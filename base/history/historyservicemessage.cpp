/*
 * Builds a service message like any other message, then, if it has an action, sets the history's
 * wording as its text.
 */
#include "base/history/historyservicemessage.h"

#include "base/history/history.h"
#include "tl/generated/tl.h"

namespace cvd::base {

HistoryServiceMessage::HistoryServiceMessage(History* history, tl::TL_messageService& message)
    : HistoryMessage(history, message)
    , m_action(message.action)
{
    if (m_action) {
        setText(history->serviceText(*m_action, message.fromId, message.date.value));
    }
}

} // namespace cvd::base
