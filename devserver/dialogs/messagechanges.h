#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QList>

#include <functional>

namespace tl {
class TLPeer;
}
namespace tl::updates {
class TLUserUpdate;
}

namespace cvd::devserver {

class ChatContext;
class ChatPlaces;
class FixtureTable;
struct ChatPlace;

// What happens to the messages already in the dialogs and group chats of one organization's
// accounts: edits, deletions for everyone, hiding and clearing one's own view, reactions, read
// status and forwarded copies. The members learn of each change in their user streams.
class MessageChanges
{
public:
    MessageChanges(ChatContext* context, ChatPlaces* places);

    // Edits, deletions, hiding, reactions, read status and forwarding.
    void handle(FixtureTable* fixtures);

private:
    using UpdateFor = std::function<tl::Ptr<tl::updates::TLUserUpdate>(
        qint32 account, const tl::Ptr<tl::TLPeer>& peer, qint32 seq)>;

    // Tells the accounts of a change, each with the update made for the peer as it sees it.
    void announce(const ChatPlace& place, const QList<qint32>& accounts, const UpdateFor& update);
    DevServer::Reply edit(const DevServer::Call& call);
    DevServer::Reply remove(const DevServer::Call& call, bool forEveryone);
    // Clears the caller's own view of a chat up to an id; the other members keep theirs.
    DevServer::Reply clearHistory(const DevServer::Call& call);
    DevServer::Reply react(const DevServer::Call& call);
    // The reactions of the messages asked for, as the caller sees them.
    DevServer::Reply reactionsOf(const DevServer::Call& call);
    // The members, other than the writer, whose read mark passed the message.
    DevServer::Reply readStatus(const DevServer::Call& call);
    DevServer::Reply forward(const DevServer::Call& call);

    ChatContext* m_context;
    ChatPlaces* m_places;
};

} // namespace cvd::devserver
