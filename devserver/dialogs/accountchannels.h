#pragma once

#include "devserver/devserver.h"
#include "devserver/dialogs/storeddialog.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tl {
class TL_mentionedUserEntities;
class TLChannel;
class TLInputPeer;
class TLMessage;
} // namespace tl
namespace tl::conversation {
class TL_conversations;
}

namespace cvd::devserver {

class AccountDrafts;
class ChatContext;
class FixtureTable;

// The channels of one organization's accounts: their creator writes and adds members, every member
// reads; a member finds a channel among its chats with the message that made it or added it there.
// The messages go into the members' user streams, the drafts kept for a channel come with it.
class AccountChannels
{
public:
    struct Channel
    {
        QString title;
        QString about;
        QString alias;
        qint32 creator = 0;
        bool restricted = false;
        qint32 createdAt = 0;
        qint32 version = 1;
        QList<qint32> members;
        StoredDialog dialog;
    };

    AccountChannels(ChatContext* context, const AccountDrafts* drafts);

    // Creating channels.
    void handle(FixtureTable* fixtures);

    // The creator adds members, who learn of it with the message that adds them.
    DevServer::Reply addMembers(const DevServer::Call& call);
    // The full channel the peer names, for a member.
    DevServer::Reply full(const DevServer::Call& call) const;
    // The channels the account is a member of, with their newest messages, added to the answer.
    void addConversations(qint32 account, tl::conversation::TL_conversations* answer) const;
    QList<qint32> membersOf(qint32 id) const;
    // The channels the account created.
    QList<qint32> createdBy(qint32 account) const;
    bool hasAlias(const QString& lowerAlias) const;

    // The channel the peer names when the caller's account is a member; null otherwise.
    Channel* find(const DevServer::Call& call, tl::TLInputPeer* peer, qint32* account, qint32* id);
    // Writes in the channel as its creator would, the only one who writes there; the message's id, 0
    // for anybody else.
    qint32 post(qint32 id, qint32 from, const QString& text);
    // Stores the message in the channel and delivers it to every member; its id.
    qint32 post(qint32 id, const StoredMessage& message, qint64 randomId);
    void read(qint32 id, qint32 account, qint32 maxId);
    tl::Ptr<tl::TLMessage> messageIn(qint32 id, qint32 account, qint32 messageId) const;
    tl::Ptr<tl::TL_mentionedUserEntities> entities(qint32 id, qint32 account) const;

private:
    // A channel with a free alias, made by the caller.
    DevServer::Reply create(const DevServer::Call& call);
    // The channel as the account sees it.
    tl::Ptr<tl::TLChannel> channelFor(qint32 id, qint32 account) const;
    qint32 unreadIn(qint32 id, qint32 account) const;

    ChatContext* m_context;
    const AccountDrafts* m_drafts;
    QMap<qint32, Channel> m_channels;
};

} // namespace cvd::devserver
