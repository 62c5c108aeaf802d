/*
 * Keeps the anonymous groups of one organization in memory, with their members, tokens and message
 * history, and answers the requests that create, join and show them. A group maps each member's
 * account to an anonymous user id and that id to a name; what members are sent carries those ids
 * and names, not the accounts. Nearly everything shown is built anew for one viewing account,
 * since roles, tokens, unread marks and the "self" entries differ between viewers. Creating or
 * joining first changes the stored group and then posts a service message, which gives the group
 * its place in the members' chat lists. Updates are numbered by each receiver's own stream.
 */
#include "devserver/dialogs/anonymousgroups.h"

#include "core/randomutils.h"
#include "devserver/dialogs/accountdrafts.h"
#include "devserver/dialogs/chatcontext.h"
#include "devserver/dialogs/conversationentry.h"
#include "devserver/dialogs/shownmessage.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>

#include <algorithm>

namespace cvd::devserver {

namespace {

// Ids of the anonymous groups start apart from the chats'.
constexpr qint64 FirstAnonymousGroupId = 0x500000001LL;

// Twelve random bytes become 24 hex digits. An empty string means that no random bytes were to be
// had, and create then refuses to make the group.
QString newToken()
{
    QByteArray bytes(12, '\0');
    if (!randomBytes(bytes.data(), int(bytes.size()))) {
        return QString();
    }
    return QString::fromLatin1(bytes.toHex());
}

// The creator flag is tested first, as a creator is normally a member too and would otherwise be
// shown as a regular one.
tl::Ptr<tl::TLRole> roleOf(bool member, bool creator)
{
    if (creator) {
        return tl::Ptr<tl::TL_roleCreator>::create();
    }
    if (member) {
        return tl::Ptr<tl::TL_roleRegular>::create();
    }
    return tl::Ptr<tl::TL_roleOutsider>::create();
}

} // namespace

AnonymousGroups::AnonymousGroups(ChatContext* context, const AccountDrafts* drafts)
    : m_context(context)
    , m_drafts(drafts)
{}

// The handlers capture this object, so it has to outlive their use by the table.
void AnonymousGroups::handle(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::anonymous::TLPCreateGroupAnonymousChat::TypeId,
                         [this](const DevServer::Call& call) { return create(call); });
    fixtures->setHandler(
        tl::anonymous::TLPJoinAnonymousConversationByToken::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::anonymous::TLPJoinAnonymousConversationByToken>(call);
            // The call link admits to the group as its invitation does.
            const QString token = request.token.toQString();
            // Both lookups give 0 when nothing matches and group ids are positive, so the larger
            // value is the match: 0 and 0x500000001 give 0x500000001. Outside the own organization
            // the id is 0, which join refuses.
            const qint64 id = m_context->isOwn() ? qMax(groupOfToken(token), groupOfCallToken(token)) : 0;
            return join(id, m_context->accountOf(call), request.name.toQString())
                       ? done()
                       : refused(tl::TL_errorNotFound::TypeId);
        });
    fixtures->setHandler(
        tl::anonymous::TLPJoinPublicAnonymousConversation::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::anonymous::TLPJoinPublicAnonymousConversation>(call);
            // A closed group is not joined by its id alone. It gets the same not-found answer as
            // an id that does not exist.
            const auto found = m_groups.constFind(request.anonChatId.value);
            const bool open = found != m_groups.cend() && found->open;
            return open && join(request.anonChatId.value, m_context->accountOf(call),
                                request.name.toQString())
                       ? done()
                       : refused(tl::TL_errorNotFound::TypeId);
        });
}

// Describes the group as one account sees it. An account outside the group gets a description too,
// but with the outsider role and empty tokens.
tl::Ptr<tl::anonymous::TLAnonymousChat> AnonymousGroups::groupFor(qint64 id, qint32 account) const
{
    const Group group = m_groups.value(id);
    const bool member = group.members.contains(account);
    // The creator's role holds only as long as the creator is among the members.
    const bool creator = member && account == group.creator;
    // What an open and a closed group both tell.
    const auto described = [&](auto chat) {
        // The argument is generic because the open and the closed chat are separate types with
        // these fields in common.
        chat->id = id;
        chat->title = group.title;
        chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        chat->role = roleOf(member, creator);
        chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
        chat->participantsCount = qint32(group.members.size());
        chat->version = group.version;
        chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
        // Outsiders get an empty call token, since the call link admits to the group just as an
        // invitation does.
        chat->callInvitationToken = member ? group.callToken : QString();
        return chat;
    };
    // Open groups show their alias in place of an invitation token.
    if (group.open) {
        auto chat = described(tl::Ptr<tl::anonymous::TL_anonymousChatGroupPublic>::create());
        chat->alias = group.alias;
        return chat;
    }
    auto chat = described(tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate>::create());
    // The invitation grants entry: only members learn it.
    chat->token = member ? group.token : QString();
    chat->invitationTokenEnabled = true;
    return chat;
}

// Gives the id of the group with this invitation token, or 0. An empty token ends the loop before
// the first comparison, so it matches no group. The comparison is case-sensitive.
qint64 AnonymousGroups::groupOfToken(const QString& token) const
{
    for (auto it = m_groups.cbegin(); !token.isEmpty() && it != m_groups.cend(); ++it) {
        if (it->token == token) {
            return it.key();
        }
    }
    return 0;
}

// The counterpart of groupOfToken for call tokens, with the same 0 for an empty or unknown one.
// The two stay apart so that a caller can tell which link was used.
qint64 AnonymousGroups::groupOfCallToken(const QString& token) const
{
    for (auto it = m_groups.cbegin(); !token.isEmpty() && it != m_groups.cend(); ++it) {
        if (it->callToken == token) {
            return it.key();
        }
    }
    return 0;
}

// Resolves a peer to a group the caller belongs to, and returns null for another kind of peer, a
// foreign organization, an unknown group or a non-member. The account and id are left untouched in
// the first two cases and filled in for the last two. The pointer leads to the stored group, so
// changes through it last.
AnonymousGroups::Group* AnonymousGroups::find(const DevServer::Call& call, tl::TLInputPeer* peer,
                                              qint32* account, qint64* id)
{
    const auto* group = peer != nullptr ? peer->asInputPeerAnonymousChat() : nullptr;
    if (group == nullptr || !m_context->isOwn()) {
        return nullptr;
    }
    *account = m_context->accountOf(call);
    *id = group->anonChatId.value;
    const auto found = m_groups.find(*id);
    return found != m_groups.end() && found->members.contains(*account) ? &*found : nullptr;
}

// Gathers the group and its anonymous users for one viewer, to go along with messages and updates
// that mention them by id.
tl::Ptr<tl::TL_mentionedUserEntities> AnonymousGroups::entities(qint64 id, qint32 account) const
{
    const Group group = m_groups.value(id);
    auto known = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    known->anonChats.append(groupFor(id, account));
    for (auto member = group.members.cbegin(); member != group.members.cend(); ++member) {
        // The viewer's own entry has a type of its own, which is how an account learns which
        // anonymous user it is. The list must therefore not be built once and sent to several
        // members.
        if (member.key() == account) {
            auto user = tl::Ptr<tl::anonymous::TL_anonymousUserSelf>::create();
            user->id = member.value();
            user->name = group.names.value(member.value());
            known->anonUsers.append(user);
        } else {
            auto user = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
            user->id = member.value();
            user->name = group.names.value(member.value());
            user->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
            known->anonUsers.append(user);
        }
    }
    return known;
}

// Lists the members for one viewer, whose own entry is marked as self. As with entities, the list
// is valid for that viewer alone.
tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::anonymous::TLAnonymousConversationParticipant>>
AnonymousGroups::participants(qint64 id, qint32 account) const
{
    const Group group = m_groups.value(id);
    tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::anonymous::TLAnonymousConversationParticipant>>
        participants;
    for (auto member = group.members.cbegin(); member != group.members.cend(); ++member) {
        auto participant = tl::Ptr<tl::anonymous::TL_anonymousConversationParticipant>::create();
        if (member.key() == account) {
            auto self = tl::Ptr<tl::TL_anonymousParticipantIdSelf>::create();
            self->anonUserId = member.value();
            participant->participantId = self;
        } else {
            auto someone = tl::Ptr<tl::TL_anonymousParticipantId>::create();
            someone->anonUserId = member.value();
            participant->participantId = someone;
        }
        participant->role = roleOf(true, member.key() == group.creator);
        participants.append(participant);
    }
    return participants;
}

tl::Ptr<tl::TLMessage> AnonymousGroups::messageIn(qint64 id, qint32 account, qint32 messageId) const
{
    // In a const method this operator gives back a copy and adds nothing for a missing id; binding
    // it to a reference keeps the copy alive to the end of the method.
    const Group& group = m_groups[id];
    const StoredMessage& stored = group.dialog.messages[messageId];
    auto to = tl::Ptr<tl::TL_peerAnonymousChat>::create();
    to->anonChatId = id;
    // Members write under their anonymous users, never as the accounts behind them.
    auto sender = tl::Ptr<tl::TL_senderIdAnonymousUser>::create();
    sender->anonUserId = group.members.value(stored.from);
    const bool unread = group.dialog.shownUnread(stored, messageId, account);
    // A stored action makes it a service message. Everything else is shown as an ordinary message
    // by userMessage.
    if (stored.action) {
        auto service = tl::Ptr<tl::TL_messageService>::create();
        service->id = messageId;
        service->isOutgoing = stored.from == account;
        service->isUnread = unread;
        service->fromId = sender;
        service->toId = to;
        service->date = stored.date;
        service->action = stored.action;
        return service;
    }
    return userMessage(stored, messageId, account, to, unread, sender);
}

// Stores a message and delivers it to every member, the writer included. Returns the new message's
// id, or 0 when the group is unknown or the writer is not a member; nothing is stored then.
qint32 AnonymousGroups::post(qint64 id, const StoredMessage& message, qint64 randomId)
{
    const auto found = m_groups.find(id);
    if (found == m_groups.end() || !found->members.contains(message.from)) {
        return 0;
    }
    // Ids count up within the group: after message 4 comes 5, for all members alike.
    const qint32 messageId = ++found->dialog.lastId;
    // The message has to be stored before the loop, because messageIn reads it back from the group
    // by its id.
    found->dialog.messages.insert(messageId, message);
    const QList<qint32> members = found->members.keys();
    for (const qint32 member : members) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateNewMessage>::create();
        update->organizationId = m_context->organizationId();
        update->message = messageIn(id, member, messageId);
        // Only the writer's update carries the random id the message was posted with; the other
        // members get 0.
        update->randomId = member == message.from ? randomId : 0;
        // Each member's stream has its own count: with one member at 41 and another at 7, the same
        // message goes out as 42 and 8. The number in the update and the one given to deliver must
        // agree.
        update->seq = m_context->streams()->seq(member) + 1;
        m_context->streams()->deliver(member, update->seq.value, update, entities(id, member));
    }
    return messageId;
}

// Posts plain text in a member's name, with no random id to hand back.
qint32 AnonymousGroups::post(qint64 id, qint32 from, const QString& text)
{
    return post(id, StoredMessage::written(from, 0, text, nullptr, 0), 0);
}

// Posts a service message. Its text stays empty, as the action alone decides how messageIn shows
// it.
qint32 AnonymousGroups::post(qint64 id, qint32 from, const tl::Ptr<tl::TLMessageAction>& action)
{
    StoredMessage event = StoredMessage::written(from, 0, QString(), nullptr, 0);
    event.action = action;
    return post(id, event, 0);
}

// Gives the anonymous user id an account has in the group, or 0 when the group is unknown or the
// account is not in it.
qint64 AnonymousGroups::userOf(qint64 id, qint32 account) const
{
    const auto found = m_groups.constFind(id);
    return found != m_groups.cend() ? found->members.value(account) : 0;
}

void AnonymousGroups::read(qint64 id, qint32 account, qint32 maxId)
{
    const auto found = m_groups.find(id);
    if (found == m_groups.end()) {
        return;
    }
    // A negative result ends here without telling anybody.
    const qint32 read = found->dialog.markRead(account, maxId);
    if (read < 0) {
        return;
    }
    auto peer = tl::Ptr<tl::TL_peerAnonymousChat>::create();
    peer->anonChatId = id;
    const QList<qint32> members = found->members.keys();
    for (const qint32 member : members) {
        // The other members hear of any result that gets this far, the reader only of one above
        // zero, and the count goes to the reader alone. With 3 the reader is told 3 and the others
        // 0; with 0 just the others are told.
        if (member != account || read > 0) {
            m_context->announceRead(member, peer, maxId, member == account ? read : 0);
        }
    }
}

// An unknown group is counted as an empty dialog, so the caller need not check the id first.
qint32 AnonymousGroups::unreadIn(qint64 id, qint32 account) const
{
    return m_groups.value(id).dialog.unreadBy(account);
}

// Appends the account's groups to an answer that may already hold other chats. The answer's
// mentionedUserEntities must have been created before, as the lists are appended to it directly.
void AnonymousGroups::addConversations(qint32 account, tl::conversation::TL_conversations* answer) const
{
    if (!m_context->isOwn()) {
        return;
    }
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        // Zero stands both for a group the account is not in and for one with no message to show
        // it; either is left out of the list.
        const qint32 newest = it->members.contains(account) ? it->dialog.newestShown(account) : 0;
        if (newest == 0) {
            continue;
        }
        // The conversation entry and the message list below are built from this one message, so
        // they agree on its id and unread mark.
        const tl::Ptr<tl::TLMessage> message = messageIn(it.key(), account, newest);
        auto peer = tl::Ptr<tl::TL_peerAnonymousChat>::create();
        peer->anonChatId = it.key();
        answer->conversations.append(
            conversationEntry(peer, message, unreadIn(it.key(), account),
                              m_drafts->draftOf(m_context->organizationId(), account, *peer)));
        answer->messages.append(message);
        const auto known = entities(it.key(), account);
        answer->mentionedUserEntities->anonChats.append(known->anonChats);
        answer->mentionedUserEntities->anonUsers.append(known->anonUsers);
    }
}

DevServer::Reply AnonymousGroups::full(const DevServer::Call& call) const
{
    const auto request = readRequest<tl::conversation::TLPGetFullConversation>(call);
    const auto* peer = request.peer ? request.peer->asInputPeerAnonymousChat() : nullptr;
    const qint32 account = m_context->accountOf(call);
    // Another kind of peer or a foreign organization becomes id 0, which no group has. These cases
    // thus end in the same refusal as an unknown group or a caller who is not a member.
    const qint64 id = peer != nullptr && m_context->isOwn() ? peer->anonChatId.value : 0;
    const auto group = m_groups.constFind(id);
    if (group == m_groups.cend() || !group->members.contains(account)) {
        return refused(tl::TL_errorNotFoundConversation::TypeId);
    }
    auto full = tl::Ptr<tl::conversation::TL_conversationFullAnonymousChat>::create();
    full->basicInfo = groupFor(id, account);
    full->participants = participants(id, account);
    full->users = entities(id, account)->anonUsers;
    return DevServer::Reply::result(full);
}

// These are the real accounts behind the members, not their anonymous user ids. The list is empty
// for an unknown group.
QList<qint32> AnonymousGroups::membersOf(qint64 id) const
{
    return m_groups.value(id).members.keys();
}

// Every check and the making of both tokens come before the group is stored, so a refused request
// leaves no group behind.
DevServer::Reply AnonymousGroups::create(const DevServer::Call& call)
{
    const auto request = readRequest<tl::anonymous::TLPCreateGroupAnonymousChat>(call);
    const qint32 creator = m_context->accountOf(call);
    if (!m_context->isOwn() || creator == 0 || !request.chat) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    Group group;
    QString ownerName;
    if (const auto* open = request.chat->asInputGroupAnonymousChatPublic()) {
        group.open = true;
        group.alias = open->alias.toQString();
        group.title = open->title.toQString();
        ownerName = open->ownerName.toQString();
        // Owner 0 exempts nobody, as the new group holds no alias yet.
        if (!group.alias.isEmpty() && m_context->aliasTaken(group.alias, 0)) {
            return refused(tl::TL_errorBadRequestAliasOccupied::TypeId);
        }
    } else if (const auto* closed = request.chat->asInputGroupAnonymousChatPrivate()) {
        group.title = closed->title.toQString();
        ownerName = closed->ownerName.toQString();
    }
    // A chat that is neither open nor closed ends here as well, its title still being empty.
    // Trimming serves the test only; title and name are kept as they were given.
    if (group.title.trimmed().isEmpty() || ownerName.trimmed().isEmpty()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // The map is sorted by id, so the last key is the highest: the first group gets 0x500000001
    // and the next 0x500000002.
    const qint64 id = m_groups.isEmpty() ? FirstAnonymousGroupId : m_groups.lastKey() + 1;
    group.token = newToken();
    group.callToken = newToken();
    if (group.token.isEmpty() || group.callToken.isEmpty()) {
        return refused(tl::TL_errorInternalServerError::TypeId);
    }
    group.creator = creator;
    group.temporaryUsers = request.allowTempUsers;
    group.createdAt = qint32(QDateTime::currentSecsSinceEpoch());
    // One new id links the two maps: the account leads to the anonymous user id, and that id to
    // the name. The counter is shared by all groups, so an account has a different anonymous id in
    // each group it enters.
    group.members.insert(creator, m_nextUserId);
    group.names.insert(m_nextUserId, ownerName);
    ++m_nextUserId;
    // The group must be in the map before the event is posted, since post looks it up there and
    // refuses a writer who is not a member.
    m_groups.insert(id, group);
    auto owner = tl::Ptr<tl::anonymous::TL_anonymousConversationParticipant>::create();
    auto self = tl::Ptr<tl::TL_anonymousParticipantIdSelf>::create();
    self->anonUserId = group.members.value(creator);
    owner->participantId = self;
    owner->role = tl::Ptr<tl::TL_roleCreator>::create();
    auto created = tl::Ptr<tl::TL_messageActionAnonymousChatCreate>::create();
    created->title = group.title;
    created->participants.append(owner);
    created->version = group.version;
    StoredMessage event = StoredMessage::written(creator, 0, QString(), nullptr, 0);
    event.action = created;
    // The creation event is the group's first message. Without one, addConversations would leave
    // the new group out of its creator's chats.
    post(id, event, 0);
    // Only a closed group has its invitation link told; an open one can be joined by its id. The
    // call link is told for both.
    if (!group.open) {
        m_context->tellLink(QStringLiteral("invitation link of \"%1\"").arg(group.title),
                            QStringLiteral("joinchat"), group.token);
    }
    m_context->tellLink(QStringLiteral("call link of \"%1\"").arg(group.title), QStringLiteral("calls"),
                        group.callToken);
    auto answer = tl::Ptr<tl::anonymous::TL_createGroupAnonymousChatResponse>::create();
    answer->anonChat = groupFor(id, creator);
    answer->owner = owner;
    return DevServer::Reply::result(answer);
}

// Adds the account under the given name and tells the whole group. Returns false, with nothing
// changed, for an unknown group, no account or a blank name.
bool AnonymousGroups::join(qint64 id, qint32 account, const QString& name)
{
    const auto found = m_groups.find(id);
    if (found == m_groups.end() || account == 0 || name.trimmed().isEmpty()) {
        return false;
    }
    // Joining again succeeds without a trace: the member keeps its first anonymous id and name,
    // the version stays, and no update or message goes out.
    if (found->members.contains(account)) {
        return true;
    }
    found->members.insert(account, m_nextUserId);
    found->names.insert(m_nextUserId, name);
    ++m_nextUserId;
    // Raised before anything is sent, as the updates and the join event below carry the new
    // version.
    ++found->version;
    // Every member learns who is in the group now, the newcomer with the group itself.
    auto peer = tl::Ptr<tl::TL_peerAnonymousChat>::create();
    peer->anonChatId = id;
    // The newcomer is already in this list, so it receives the participants as well.
    const QList<qint32> members = found->members.keys();
    for (const qint32 member : members) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateAnonymousConversationParticipants>::create();
        update->organizationId = m_context->organizationId();
        update->peer = peer;
        // Built inside the loop because the self entry differs from member to member.
        update->participants = participants(id, member);
        update->version = found->version;
        update->seq = m_context->streams()->seq(member) + 1;
        m_context->streams()->deliver(member, update->seq.value, update, entities(id, member));
    }
    // The newcomer is told of its role there before the join reaches its history, as in a group chat.
    auto role = tl::Ptr<tl::updates::TL_userUpdateConversationRole>::create();
    role->organizationId = m_context->organizationId();
    role->peer = peer;
    role->role = roleOf(true, false);
    role->version = found->version;
    role->seq = m_context->streams()->seq(account) + 1;
    m_context->streams()->deliver(account, role->seq.value, role);
    // The join stands in the group's history, which brings it into the newcomer's chats.
    auto newcomer = tl::Ptr<tl::anonymous::TL_anonymousConversationParticipant>::create();
    auto someone = tl::Ptr<tl::TL_anonymousParticipantId>::create();
    // The stored action is handed to each reader unchanged, so the newcomer stands here under its
    // plain id and not as self.
    someone->anonUserId = found->members.value(account);
    newcomer->participantId = someone;
    newcomer->role = roleOf(true, false);
    auto joined = tl::Ptr<tl::TL_messageActionAnonymousConversationAddParticipants>::create();
    joined->participants.append(newcomer);
    joined->version = found->version;
    StoredMessage event = StoredMessage::written(account, 0, QString(), nullptr, 0);
    event.action = joined;
    // Posting works only now that the account is a member, as post turns away any other writer.
    post(id, event, 0);
    return true;
}

// The ids come in ascending order, which is the order the groups were created in.
QList<qint64> AnonymousGroups::groupsOf(qint32 account) const
{
    QList<qint64> groups;
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        if (it->members.contains(account)) {
            groups.append(it.key());
        }
    }
    return groups;
}

// The alias must arrive in lower case, as only the stored one is lowered here. For a group called
// "Night_Owls", "night_owls" is found and "Night_Owls" is not. Closed groups are passed over.
bool AnonymousGroups::hasAlias(const QString& lowerAlias) const
{
    return std::ranges::any_of(
        m_groups, [&](const Group& group) { return group.open && group.alias.toLower() == lowerAlias; });
}

} // namespace cvd::devserver
