#pragma once

#include "devserver/devserver.h"
#include "devserver/dialogs/storeddialog.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

namespace tl {
class TLChat;
class TLInputPeer;
class TLMessage;
class TLMessageAction;
class TLMessageMedia;
} // namespace tl

namespace cvd::devserver {

class ChatContext;

// The group chats of one organization's accounts: their members, their messages, each member's
// read mark. What is written or happens in one reaches every member's user stream.
class GroupChats
{
public:
    struct Group
    {
        QString title;
        QList<qint32> members;
        qint32 createdAt = 0;
        StoredDialog dialog;
        // A public group is read and joined by anybody of the organization.
        bool open = false;
        QString alias;
        qint32 version = 1;
        // The first member made it; the creator alone changes who administers it.
        qint32 creator = 0;
        QSet<qint32> admins;
        // The invitation a private group's administrators hand out; empty until one is made.
        QString token;
        // Every member of a private group administers it while it is a democracy.
        bool democracy = true;
    };

    explicit GroupChats(ChatContext* context);

    void add(qint32 chatId, const QString& title, const QList<qint32>& members);
    // A group chat anybody of the organization may read, find by its alias and join; the members
    // given are in it from the start.
    void addPublic(qint32 chatId, const QString& title, const QString& alias, const QList<qint32>& members);
    // The group chat of the id; null when there is none.
    Group* group(qint32 chatId);
    const Group* group(qint32 chatId) const;
    // The highest id of a group chat; 0 before any.
    qint32 lastId() const { return m_groups.isEmpty() ? 0 : m_groups.lastKey(); }
    // The public group chat the alias names; 0 when there is none.
    qint32 publicChat(const QString& alias) const;
    // Whether a group chat other than the one given goes by the alias (lower case).
    bool hasAlias(const QString& lowerAlias, qint32 except) const;
    // The private group chat the invitation token names; 0 when none.
    qint32 groupOfToken(const QString& token) const;
    // The group chat the peer names when the caller's account is a member, or for reading a public
    // one; null otherwise.
    Group* find(const DevServer::Call& call, tl::TLInputPeer* peer, qint32* account, qint32* chatId,
                bool reading = false);

    // The group chats the account is a member of, ascending.
    QList<qint32> chatsOf(qint32 account) const;
    QList<qint32> membersOf(qint32 chatId) const { return m_groups.value(chatId).members; }
    // The chat as its member sees it.
    tl::Ptr<tl::TLChat> chat(qint32 chatId) const;
    // The chat as the account sees it, a member or an outsider of a public group.
    tl::Ptr<tl::TLChat> chatFor(qint32 chatId, qint32 account) const;
    tl::Ptr<tl::TLMessage> messageIn(qint32 chatId, qint32 account, qint32 id) const;
    tl::Ptr<tl::TLMessage> newestIn(qint32 chatId, qint32 account) const;
    qint32 unreadIn(qint32 chatId, qint32 account) const;
    // The account reads the group chat up to the id: its sessions learn how many it read, the
    // other members that their messages were read.
    void readIn(qint32 chatId, qint32 account, qint32 maxId);

    // Writes as the member would, or records an event of the chat (a service message); the
    // message's id.
    qint32 post(qint32 chatId, qint32 from, const QString& text, qint64 randomId = 0,
                const tl::Ptr<tl::TLMessageMedia>& media = {}, qint32 replyTo = 0);
    qint32 post(qint32 chatId, qint32 from, const tl::Ptr<tl::TLMessageAction>& action);
    // Stores the message in the chat and delivers it to every member; its id, 0 without the chat.
    qint32 post(qint32 chatId, const StoredMessage& message, qint64 randomId);
    // Keeps a message the member wrote to the group chat at the date (seconds since the epoch)
    // before anybody asks, telling nobody; the message's id.
    qint32 postEarlier(qint32 chatId, qint32 from, const QString& text, qint32 date);

    // The account's role in the group: 0 for an outsider, 1 regular, 2 an administrator, 6 the
    // creator.
    static qint32 roleIn(const Group& group, qint32 account);

private:
    ChatContext* m_context;
    QMap<qint32, Group> m_groups;
};

} // namespace cvd::devserver
