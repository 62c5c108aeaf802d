#pragma once

#include "devserver/devserver.h"
#include "devserver/dialogs/chatcontext.h"
#include "devserver/dialogs/chatplaces.h"
#include "devserver/dialogs/groupchats.h"
#include "devserver/dialogs/storeddialog.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace tl {
class TL_mentionedUserEntities;
class TLMessage;
class TLMessageMedia;
class TLInputPeer;
class TLUser;
} // namespace tl
namespace tl::calls::recent {
class TL_recentCall;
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

// The one-to-one dialogs between accounts of one organization: a pair's messages are kept once and
// each side sees them in its own direction, unread until that side's read mark passes them. A
// message sent in a dialog goes into the user stream of both accounts under each one's next seq
// and is pushed to every session signed in to either; the organization's user state and
// difference requests are answered per account from those streams, and the history of a dialog
// from its messages, newest first. The group chats, channels, anonymous groups, profiles and
// drafts are stores beside the dialogs, each handed the shared ChatContext and what else it uses
// (the dialogs themselves as ChatPlaces); the history, send and read requests reach them all here.
class AccountDialogs : private ChatPlaces
{
public:
    AccountDialogs(DevServer* server, FixtureTable* fixtures, AccountBook* accounts, qint32 organizationId);
    ~AccountDialogs() override;

    // Sent media is kept by the given keeper; without one, messages with media are refused.
    void keepMediaWith(SentMedia* media) { m_context.keepMediaWith(media); }

    void addDialog(qint32 account, qint32 other);
    // Sends as the account would and returns the message's id; the random id goes back to the
    // sender with its copy. A reply names the message it answers.
    qint32 send(qint32 from, qint32 to, const QString& text, qint64 randomId = 0,
                const tl::Ptr<tl::TLMessageMedia>& media = {}, qint32 replyTo = 0);

    // The accounts' user streams in the organization, which every store here writes to.
    UserStreams* streams() { return m_context.streams(); }
    const UserStreams* streams() const { return m_context.streams(); }
    // The group chats of the accounts.
    GroupChats* groupChats() { return &m_groups; }
    const GroupChats* groupChats() const { return &m_groups; }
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
    // What the accounts are about to send in their chats.
    AccountDrafts* drafts() { return m_drafts.get(); }
    const AccountDrafts* drafts() const { return m_drafts.get(); }
    // The accounts' usernames, personal info, profile photos and whom they blocked.
    AccountProfiles* profiles() { return m_profiles.get(); }
    const AccountProfiles* profiles() const { return m_profiles.get(); }
    // Each new invitation or call link, with what it leads to, as a user would get it to pass on.
    void tellLinks(std::function<void(const QString& what, const QString& link)> tell)
    {
        m_context.tellLinks(std::move(tell));
    }
    // Who a user is to the account, for a dialog's first message and the lists that carry users
    // (the blocked ones, a channel's members); until one is given those lists are empty.
    void describeUsers(std::function<tl::Ptr<tl::TLUser>(qint32 account, qint32 userId)> describe)
    {
        m_context.describeUsers(std::move(describe));
    }

    // The accounts the account has a dialog with, in the order they were added.
    QList<qint32> partnersOf(qint32 account) const override;
    // The newest message of the dialog as the account sees it; null when it holds none.
    tl::Ptr<tl::TLMessage> newestFor(qint32 account, qint32 other) const;
    qint32 unreadFor(qint32 account, qint32 other) const;
    // The account reads its dialog with the other up to the id: the other side learns that its
    // messages were read, the account's sessions how many it read.
    void read(qint32 account, qint32 other, qint32 maxId);
    // A call the account now finds among its recent calls, in its user stream like a message.
    void announceRecentCall(qint32 account, const tl::Ptr<tl::calls::recent::TL_recentCall>& call);
    qint32 organizationId() const { return m_context.organizationId(); }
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
    using Pair = QPair<qint32, qint32>;
    static Pair pairOf(qint32 account, qint32 other);

    // The dialogs and group chats as the stores beside them reach them.
    ChatPlaces* places() { return this; }
    ChatPlace placeOf(const DevServer::Call& call, tl::TLInputPeer* peer) override;
    QList<qint32> membersOf(const ChatPlace& place) const override;
    tl::Ptr<tl::TLMessage> messageOf(const ChatPlace& place, qint32 account, qint32 id) const override;
    qint32 store(const ChatPlace& place, const StoredMessage& message, qint64 randomId) override;

    // The dialog of the caller's account with the user the peer names, null when there is none; the
    // account's saved messages for the bookmarks peer.
    StoredDialog* dialogOf(const DevServer::Call& call, tl::TLInputPeer* peer, qint32* account,
                           qint32* other);
    tl::Ptr<tl::TLMessage> messageFor(qint32 account, qint32 id, const StoredDialog& dialog) const;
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
    // The partner as the account sees it, for a dialog's first message, which the account may get
    // before it knows the partner; null when there is no describer.
    tl::Ptr<tl::TL_mentionedUserEntities> introduce(qint32 account, qint32 partner) const;

    // The table the typing relay answers on.
    FixtureTable* m_fixtures;
    ChatContext m_context;
    std::function<qint32(qint32, qint32)> m_unreadElsewhere;
    QMap<Pair, StoredDialog> m_dialogs;
    QHash<qint32, QList<qint32>> m_partners;
    QHash<qint32, std::function<QString(qint32, const QString&)>> m_answers;
    GroupChats m_groups;
    // The stores beside the dialogs, each made with what it uses of those made before it.
    std::unique_ptr<AccountDrafts> m_drafts;
    std::unique_ptr<AccountChannels> m_channels;
    std::unique_ptr<AnonymousGroups> m_anonymous;
    std::unique_ptr<AccountProfiles> m_profiles;
    std::unique_ptr<GroupChatRoles> m_roles;
    std::unique_ptr<GroupChatCreation> m_creation;
    std::unique_ptr<MessageChanges> m_changes;
};

} // namespace cvd::devserver
