#pragma once

#include <QtGlobal>

namespace cvd::base {

class CVChatPeer;
class HistoryMessage;

// A message this client sent that the server has not confirmed yet, by the random id of the
// request; forwardSource is the conversation a forward came from. Nothing here is owned.
struct SentMessage
{
    quint64 randomId = 0;
    HistoryMessage* message = nullptr;
    CVChatPeer* forwardSource = nullptr;

    bool isEmpty() const { return randomId == 0 && message == nullptr && forwardSource == nullptr; }
};

} // namespace cvd::base
