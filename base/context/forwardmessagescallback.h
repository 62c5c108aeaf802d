#pragma once

#include "base/context/messagekey.h"
#include "base/context/peerclickcallback.h"

#include <QCoreApplication>
#include <QList>

namespace cvd::base {

class Context;
class HistoryMessage;

// Forwards the chosen messages to the chat the user clicks: at once into the saved messages,
// otherwise as a forward draft waiting in that chat's composer. The messages are kept by key:
// one that the registry frees while the user chooses is left out.
class ForwardMessagesCallback : public PeerClickCallback
{
    Q_DECLARE_TR_FUNCTIONS(ForwardMessagesCallback)

public:
    ForwardMessagesCallback(const QList<HistoryMessage*>& messages, Context* context);

    void onPeerClicked(const PeerId& peer) override;

private:
    QList<MessageKey> m_messages;
    Context* m_context;
};

} // namespace cvd::base
