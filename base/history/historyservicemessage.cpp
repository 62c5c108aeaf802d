#include "base/history/historyservicemessage.h"

#include "tl/generated/tl.h"

namespace cvd::base {

HistoryServiceMessage::HistoryServiceMessage(History* history, tl::TL_messageService& message)
    : HistoryMessage(history, message)
    , m_action(message.action)
{}

} // namespace cvd::base
