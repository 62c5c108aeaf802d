#pragma once

#include <QVariant>

namespace cvd::base {
class HistoryMessage;
}

namespace cvd {

// The roles of a message a search found, at its position within the results: its chat's key,
// peer and kind, the message and its id, and the sort key of the messages section. An invalid
// value for any other role, and for a message without a chat.
QVariant foundMessageData(const base::HistoryMessage* message, int position, int role);

} // namespace cvd
