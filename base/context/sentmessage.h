#pragma once

#include <QtGlobal>

namespace cvd::base {

class CVPeerData;
class HistoryMessage;

// A message this client sent that the server has not confirmed yet, by the random id of the
// request; a forward keeps the chat it came from and the message's id there. Nothing here is owned.
struct SentMessage
{
    quint64 randomId = 0;
    HistoryMessage* message = nullptr;
    CVPeerData* forwardSource = nullptr;
    qint32 sourceMessageId = 0;

    bool isEmpty() const { return randomId == 0 && message == nullptr && forwardSource == nullptr; }
    bool isForward() const { return forwardSource != nullptr && sourceMessageId != 0; }
};

} // namespace cvd::base
