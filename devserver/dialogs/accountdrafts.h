#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>

namespace tl {
class TLInputPeer;
class TLPeer;
} // namespace tl
namespace tl::messages {
class TLInputMessageDraft;
class TLMessageDraft;
} // namespace tl::messages

namespace cvd::devserver {

class ChatContext;
class ChatPlaces;
class FixtureTable;

// What each account is about to send in the chats of each organization: saved by the draft request,
// listed with the chat, forgotten once the account sends there. In the organization of its context
// every change reaches the account's sessions as a draft change.
class AccountDrafts
{
public:
    AccountDrafts(ChatContext* context, ChatPlaces* places);

    void handle(FixtureTable* fixtures);

    // The account's draft in the organization's chat; the empty draft when it keeps none there.
    tl::Ptr<tl::messages::TLMessageDraft> draftOf(qint32 organizationId, qint32 account,
                                                  const tl::TLPeer& peer) const;
    // Forgets the caller's draft in the chat the peer names, telling its sessions when there was one.
    void clear(const DevServer::Call& call, const tl::TLInputPeer& peer);

private:
    DevServer::Reply save(const DevServer::Call& call);
    // The draft as the chat keeps it: the messages it names as the account sees them.
    tl::Ptr<tl::messages::TLMessageDraft> stored(const DevServer::Call& call, tl::TLInputPeer* peer,
                                                 const tl::messages::TLInputMessageDraft& draft);
    void announce(qint32 organizationId, qint32 account, const tl::Ptr<tl::TLPeer>& peer,
                  const tl::Ptr<tl::messages::TLMessageDraft>& draft);
    // The organization the request being answered was made in, and the caller's account.
    QPair<qint32, qint32> callerOf(const DevServer::Call& call) const;

    ChatContext* m_context;
    ChatPlaces* m_places;
    // By organization and account, then by chat ("user <id>", "chat <id>", "channel <id>",
    // "anonymous <id>", "bookmarks").
    QHash<QPair<qint32, qint32>, QMap<QString, tl::Ptr<tl::messages::TLMessageDraft>>> m_drafts;
};

} // namespace cvd::devserver
