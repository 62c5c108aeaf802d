#pragma once

#include "devserver/devserver.h"
#include "devserver/dialogs/storeddialog.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tl {
class TLChat;
class TLChatParticipant;
class TL_mentionedUserEntities;
class TLMessage;
class TLMessageAction;
class TLMessageMedia;
class TLInputPeer;
class TLPeer;
class TLSenderId;
class TLUser;
} // namespace tl
namespace tl::reactions {
class TL_messageReactions;
}
namespace tl::conversation {
class TL_conversations;
}
namespace tl::calls::recent {
class TL_recentCall;
}
namespace tl::updates {
class TLUserUpdate;
}

namespace cvd::devserver {

class AccountBook;
class AccountChannels;
class AccountDrafts;
class AccountProfiles;
class AnonymousGroups;
class FixtureTable;
class GroupChatCreation;
class GroupChatRoles;
class MessageChanges;
class SentMedia;

// The sender of a message written by the user.
tl::Ptr<tl::TLSenderId> userSender(qint32 userId);

// The one-to-one dialogs between accounts of one organization: a pair's messages are kept once and
// each side sees them in its own direction, unread until that side's read mark passes them. A
// message sent in a dialog goes into the user stream of both accounts under each one's next seq
// and is pushed to every session signed in to either; the organization's user state and
// difference requests are answered per account from those streams, and the history of a dialog
// from its messages, newest first. Group chats of several accounts work alike: what is written
// or happens in one reaches every member's stream. Each account's drafts are kept per chat.
class AccountDialogs
{
public:
    AccountDialogs(DevServer* server, FixtureTable* fixtures, AccountBook* accounts, qint32 organizationId);
    ~AccountDialogs();

    // Sent media is kept by the given keeper; without one, messages with media are refused.
    void keepMediaWith(SentMedia* media) { m_media = media; }

    void addDialog(qint32 account, qint32 other);
    // Sends as the account would and returns the message's id; the random id goes back to the
    // sender with its copy. A reply names the message it answers.
    qint32 send(qint32 from, qint32 to, const QString& text, qint64 randomId = 0,
                const tl::Ptr<tl::TLMessageMedia>& media = {}, qint32 replyTo = 0);

    void addGroupChat(qint32 chatId, const QString& title, const QList<qint32>& members);
    // A group chat anybody of the organization may read, find by its alias and join; the members
    // given are in it from the start.
    void addPublicGroupChat(qint32 chatId, const QString& title, const QString& alias,
                            const QList<qint32>& members);
    // The group chats the members make.
    GroupChatCreation* groupCreation() { return m_creation.get(); }
    const GroupChatCreation* groupCreation() const { return m_creation.get(); }
    // Who is in the group chats and what each may do there.
    GroupChatRoles* groupRoles() { return m_roles.get(); }
    const GroupChatRoles* groupRoles() const { return m_roles.get(); }
    // The organization's anonymous groups, whose messages go into the same user streams.
    AnonymousGroups* anonymousGroups() { return m_anonymous.get(); }
    const AnonymousGroups* anonymousGroups() const { return m_anonymous.get(); }
    // The organization's channels, whose messages go into the same user streams.
    AccountChannels* channels() { return m_channels.get(); }
    const AccountChannels* channels() const { return m_channels.get(); }
    // Each new invitation or call link, with what it leads to, as a user would get it to pass on.
    void tellLinks(std::function<void(const QString& what, const QString& link)> tell)
    {
        m_tellLink = std::move(tell);
    }
    // The public group chat the alias names; 0 when there is none.
    qint32 publicGroupChat(const QString& alias) const;
    // Writes as the member would, or records an event of the chat (a service message); the
    // message's id.
    qint32 post(qint32 chatId, qint32 from, const QString& text, qint64 randomId = 0,
                const tl::Ptr<tl::TLMessageMedia>& media = {}, qint32 replyTo = 0);
    qint32 post(qint32 chatId, qint32 from, const tl::Ptr<tl::TLMessageAction>& action);
    // Keeps a message the member wrote to the group chat at the date (seconds since the epoch)
    // before anybody asks, telling nobody; the message's id.
    qint32 postEarlier(qint32 chatId, qint32 from, const QString& text, qint32 date);
    // The group chats the account is a member of, ascending.
    QList<qint32> groupChatsOf(qint32 account) const;
    QList<qint32> membersOf(qint32 chatId) const { return m_groups.value(chatId).members; }
    // The chat as its member sees it.
    tl::Ptr<tl::TLChat> groupChat(qint32 chatId) const;
    // The chat as the account sees it, a member or an outsider of a public group.
    tl::Ptr<tl::TLChat> groupChatFor(qint32 chatId, qint32 account) const;
    tl::Ptr<tl::TLMessage> newestIn(qint32 chatId, qint32 account) const;
    qint32 unreadIn(qint32 chatId, qint32 account) const;

    // What the accounts are about to send in their chats.
    AccountDrafts* drafts() { return m_drafts.get(); }
    const AccountDrafts* drafts() const { return m_drafts.get(); }
    // The accounts' usernames, personal info, profile photos and whom they blocked.
    AccountProfiles* profiles() { return m_profiles.get(); }
    const AccountProfiles* profiles() const { return m_profiles.get(); }
    // Who a user is to the account, for the lists that carry users (the blocked ones); until one
    // is given those lists are empty.
    void describeUsers(std::function<tl::Ptr<tl::TLUser>(qint32 account, qint32 userId)> describe)
    {
        m_describeUser = std::move(describe);
    }

    // The accounts the account has a dialog with, in the order they were added.
    QList<qint32> partnersOf(qint32 account) const;
    // The newest message of the dialog as the account sees it; null when it holds none.
    tl::Ptr<tl::TLMessage> newestFor(qint32 account, qint32 other) const;
    qint32 unreadFor(qint32 account, qint32 other) const;
    qint32 seq(qint32 account) const { return m_streams.value(account).seq; }
    // The account reads its dialog with the other, or the group chat, up to the id: the other side
    // learns that its messages were read, the account's sessions how many it read.
    void read(qint32 account, qint32 other, qint32 maxId);
    void readIn(qint32 chatId, qint32 account, qint32 maxId);
    // A call the account now finds among its recent calls, in its user stream like a message.
    void announceRecentCall(qint32 account, const tl::Ptr<tl::calls::recent::TL_recentCall>& call);
    // An update in the account's user stream, made for the organization and the seq it takes there.
    void announceUpdate(
        qint32 account,
        const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 organizationId, qint32 seq)>& make);
    // Logs the update the builder makes with the account's next seq and pushes it to its sessions.
    void announce(qint32 account, const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 seq)>& make);
    qint32 organizationId() const { return m_organizationId; }
    // The account's unread messages in an organization's chats kept elsewhere (with people who are
    // not accounts), counted into its user state there.
    void setUnreadElsewhere(std::function<qint32(qint32 account, qint32 organizationId)> count);
    // What another account writes to the account is answered by it with the text the function
    // gives; an empty text answers nothing.
    void answerAs(qint32 account, std::function<QString(qint32 from, const QString& text)> answer);
    // The account learns that the bot is started for it.
    void announceBotStarted(qint32 account, qint32 botId);
    // Typing in a dialog or group chat is told to the other members by the deliverer, as the
    // transient updates of their sessions; until one is given the typing request is not answered.
    void
    relayTyping(std::function<void(qint32 toAccount, const tl::Ptr<tl::core::CVLObject>& update)> deliver);
    // The messages of the caller's dialogs and group chats whose text holds the query (any case),
    // as the caller sees them, newest first; with a peer, only those of the chat it names. None in
    // another organization.
    QList<tl::Ptr<tl::TLMessage>> find(const DevServer::Call& call, const QString& query,
                                       tl::TLInputPeer* peer);

private:
    // The caller's dialog or group chat that a request's peer names; no dialog when there is none.
    struct Place
    {
        StoredDialog* dialog = nullptr;
        qint32 account = 0;
        // The partner, or the chat's id.
        qint32 other = 0;
        bool group = false;
    };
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
    struct Stream
    {
        qint32 seq = 0;
        QMap<qint32, tl::Ptr<tl::core::CVLObject>> updates;
    };

    using Pair = QPair<qint32, qint32>;
    static Pair pairOf(qint32 account, qint32 other);

    // The dialog of the caller's account with the user the peer names, null when there is none.
    StoredDialog* dialogOf(const DevServer::Call& call, tl::TLInputPeer* peer, qint32* account,
                           qint32* other);
    // Whether the account is registered in the organization.
    bool isMemberHere(qint32 account) const;
    // The group chat the peer names when the caller's account is a member, or for reading a public
    // one; null otherwise.
    Group* groupOf(const DevServer::Call& call, tl::TLInputPeer* peer, qint32* account, qint32* chatId,
                   bool reading = false);
    Place placeOf(const DevServer::Call& call, tl::TLInputPeer* peer);
    QList<qint32> membersOf(const Place& place) const;
    // The chat or dialog as the account sees it.
    static tl::Ptr<tl::TLPeer> peerOf(const Place& place, qint32 account);
    tl::Ptr<tl::TLMessage> messageOf(const Place& place, qint32 account, qint32 id) const;
    // Stores the message in the place and delivers it to every member; its id.
    qint32 store(const Place& place, const StoredMessage& message, qint64 randomId);
    void tellLink(const QString& what, const QString& path, const QString& token) const;
    // The account's role in the group: 0 for an outsider, 1 regular, 2 an administrator, 6 the
    // creator.
    static qint32 roleIn(const Group& group, qint32 account);
    static tl::Ptr<tl::reactions::TL_messageReactions> reactionsFor(const StoredMessage& stored,
                                                                    qint32 account);
    bool isOwn() const;
    tl::Ptr<tl::TLMessage> messageFor(qint32 account, qint32 id, const StoredDialog& dialog) const;
    tl::Ptr<tl::TLMessage> messageIn(qint32 chatId, qint32 account, qint32 id) const;
    // A stored message with its text and media as the account sees it, sent to the peer; from the
    // user who wrote it unless another sender is given.
    static tl::Ptr<tl::TLMessage> userMessage(const StoredMessage& stored, qint32 id, qint32 account,
                                              const tl::Ptr<tl::TLPeer>& to, bool unread,
                                              const tl::Ptr<tl::TLSenderId>& sender = {});
    qint32 postMessage(qint32 chatId, const StoredMessage& message, qint64 randomId);
    using MessageOf = std::function<tl::Ptr<tl::TLMessage>(qint32 id)>;
    using Answer =
        std::function<DevServer::Reply(const StoredDialog& dialog, qint32 account, const MessageOf& messageOf,
                                       const tl::Ptr<tl::TL_mentionedUserEntities>& entities)>;
    // The answer about the group, channel, anonymous group or dialog the caller's peer names, with
    // the messages as the caller sees them; no messages for a peer it cannot read.
    DevServer::Reply answerIn(const DevServer::Call& call, tl::TLInputPeer* peer, const Answer& answer);
    DevServer::Reply history(const StoredDialog& dialog, qint32 account, qint32 offsetId, qint32 limit,
                             const std::function<tl::Ptr<tl::TLMessage>(qint32 id)>& messageOf,
                             const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {}) const;
    // A page of the shared media of one kind older than the offset (the newest for 0), newest first.
    DevServer::Reply media(const StoredDialog& dialog, qint32 account, const DevServer::Call& call,
                           const std::function<tl::Ptr<tl::TLMessage>(qint32 id)>& messageOf) const;
    // Takes a message the caller sends into the chat or dialog its peer names; a reply to a message
    // the chat does not hold is refused.
    template <typename Request> DevServer::Reply takeSent(const DevServer::Call& call);
    DevServer::Reply state(const DevServer::Call& call) const;
    DevServer::Reply difference(const DevServer::Call& call) const;
    // What the account learns of a read: its own of that many messages, the other side's with none.
    void announceRead(qint32 account, const tl::Ptr<tl::TLPeer>& peer, qint32 readUntil, qint32 read);
    void deliver(qint32 account, const tl::Ptr<tl::TLMessage>& message, qint64 randomId,
                 const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {});
    // The partner as the account sees it, for a dialog's first message, which the account may get
    // before it knows the partner; null when there is no describer.
    tl::Ptr<tl::TL_mentionedUserEntities> introduce(qint32 account, qint32 partner) const;
    // Logs the update, which carries the seq given, and pushes it to the account's sessions, with the
    // peers it names that the account does not know yet.
    void deliver(qint32 account, qint32 seq, const tl::Ptr<tl::updates::TLUserUpdate>& update,
                 const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {});
    // Delivers the update of the organization as the next of the account's user stream.
    template <typename Update>
    void deliverNext(qint32 account, const tl::Ptr<Update>& update,
                     const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {})
    {
        update->organizationId = m_organizationId;
        update->seq = m_streams[account].seq + 1;
        deliver(account, update->seq.value, update, entities);
    }

    DevServer* m_server;
    FixtureTable* m_fixtures;
    AccountBook* m_accounts;
    qint32 m_organizationId;
    std::function<qint32(qint32, qint32)> m_unreadElsewhere;
    SentMedia* m_media = nullptr;
    QMap<Pair, StoredDialog> m_dialogs;
    QHash<qint32, QList<qint32>> m_partners;
    QHash<qint32, Stream> m_streams;
    QMap<qint32, Group> m_groups;
    QHash<qint32, std::function<QString(qint32, const QString&)>> m_answers;
    std::function<tl::Ptr<tl::TLUser>(qint32, qint32)> m_describeUser;
    // The channels, anonymous groups and profiles keep stores of their own; the group chats' roles
    // and creation and the changes to messages work on the chats here. All write to the same user
    // streams.
    friend class AccountChannels;
    friend class AccountDrafts;
    friend class AccountProfiles;
    friend class AnonymousGroups;
    friend class GroupChatCreation;
    friend class GroupChatRoles;
    friend class MessageChanges;
    std::unique_ptr<AccountChannels> m_channels;
    std::unique_ptr<AnonymousGroups> m_anonymous;
    std::unique_ptr<AccountProfiles> m_profiles;
    std::unique_ptr<AccountDrafts> m_drafts;
    std::unique_ptr<GroupChatRoles> m_roles;
    std::unique_ptr<GroupChatCreation> m_creation;
    std::unique_ptr<MessageChanges> m_changes;
    std::function<void(const QString&, const QString&)> m_tellLink;
};

} // namespace cvd::devserver
