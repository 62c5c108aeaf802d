#pragma once

#include "devserver/devserver.h"
#include "devserver/dialogs/storeddialog.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlptrvector.h"
#include "tl/core/tltypeboxed.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace tl {
class TL_mentionedUserEntities;
class TLInputPeer;
class TLMessage;
class TLMessageAction;
} // namespace tl
namespace tl::conversation {
class TL_conversations;
}
namespace tl::anonymous {
class TLAnonymousChat;
class TLAnonymousConversationParticipant;
} // namespace tl::anonymous

namespace cvd::devserver {

class AccountDrafts;
class ChatContext;
class FixtureTable;

// The anonymous groups of one organization's accounts: private with an invitation only members
// learn, or public with a free alias; every member writes and reads there under an anonymous user
// of its own, each told which one is itself, and the invitation, the call link or the group's id
// let an account in under the name it gives. The messages go into the members' user streams, the
// drafts kept for a group come with it.
class AnonymousGroups
{
public:
    struct Group
    {
        QString title;
        bool open = false;
        QString alias;
        // What the invitation link and the call link carry.
        QString token;
        QString callToken;
        qint32 creator = 0;
        bool temporaryUsers = false;
        qint32 createdAt = 0;
        qint32 version = 1;
        // Each member's anonymous user, and the name each goes by.
        QMap<qint32, qint64> members;
        QHash<qint64, QString> names;
        StoredDialog dialog;
    };

    AnonymousGroups(ChatContext* context, const AccountDrafts* drafts);

    // Creating groups and joining them by invitation, call link or id.
    void handle(FixtureTable* fixtures);

    // The group as the account sees it: only a member learns its invitation.
    tl::Ptr<tl::anonymous::TLAnonymousChat> groupFor(qint64 id, qint32 account) const;
    // The group the invitation leads to; 0 when there is none.
    qint64 groupOfToken(const QString& token) const;
    // The group whose call link carries the token; 0 when there is none.
    qint64 groupOfCallToken(const QString& token) const;
    QString titleOf(qint64 id) const { return m_groups.value(id).title; }
    QList<qint32> membersOf(qint64 id) const;
    // The groups the account is in, ascending.
    QList<qint64> groupsOf(qint32 account) const;
    // The anonymous user the account is in the group; 0 when it is no member.
    qint64 userOf(qint64 id, qint32 account) const;
    bool hasAlias(const QString& lowerAlias) const;
    // The account joins the group under the name, and every member learns of it; false when there
    // is no such group or no name.
    bool join(qint64 id, qint32 account, const QString& name);
    // The groups the account is in, with their newest messages, added to the answer.
    void addConversations(qint32 account, tl::conversation::TL_conversations* answer) const;
    // The full group the peer names, for a member.
    DevServer::Reply full(const DevServer::Call& call) const;

    // The group the peer names when the caller's account is a member; null otherwise.
    Group* find(const DevServer::Call& call, tl::TLInputPeer* peer, qint32* account, qint64* id);
    // Writes in the group as the member would; the message's id, 0 for a non-member.
    qint32 post(qint64 id, qint32 from, const QString& text);
    qint32 post(qint64 id, qint32 from, const tl::Ptr<tl::TLMessageAction>& action);
    // Stores the message in the group and delivers it to every member; its id.
    qint32 post(qint64 id, const StoredMessage& message, qint64 randomId);
    void read(qint64 id, qint32 account, qint32 maxId);
    qint32 unreadIn(qint64 id, qint32 account) const;
    tl::Ptr<tl::TLMessage> messageIn(qint64 id, qint32 account, qint32 messageId) const;
    // The group and its members as the account sees them.
    tl::Ptr<tl::TL_mentionedUserEntities> entities(qint64 id, qint32 account) const;

private:
    static constexpr qint64 FirstUserId = 0x700000001LL;

    DevServer::Reply create(const DevServer::Call& call);
    // The group's members, the account among them as itself.
    tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::anonymous::TLAnonymousConversationParticipant>>
    participants(qint64 id, qint32 account) const;

    ChatContext* m_context;
    const AccountDrafts* m_drafts;
    QMap<qint64, Group> m_groups;
    qint64 m_nextUserId = FirstUserId;
};

} // namespace cvd::devserver
