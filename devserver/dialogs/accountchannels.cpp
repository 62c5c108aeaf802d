/*
 * Keeps the channels in a map ordered by id and builds replies and updates from it for one account
 * at a time, so that role, outgoing flag and unread state fit the account that will see them.
 * Creating a channel and adding members both change the member list first and then store a service
 * message through post(), the one place here that writes messages and sends them out. Requests
 * that name a channel must carry its access hash and come from a member. Lookups by id alone do no
 * such check and leave it to their callers.
 */
#include "devserver/dialogs/accountchannels.h"

#include "devserver/dialogs/accountdrafts.h"
#include "devserver/dialogs/chatcontext.h"
#include "devserver/dialogs/conversationentry.h"
#include "devserver/dialogs/shownmessage.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>

#include <algorithm>

namespace cvd::devserver {

namespace {

// Channel ids start above the group chats'.
constexpr qint32 FirstChannelId = 300;

// The hash is computed from the id and not stored, so a hash handed out earlier stays valid as
// long as this formula does. Channel 300 gets 2375700. The id is widened before the multiplication
// because the product would overflow 32 bits from id 271182 on.
qint64 accessHashOf(qint32 id)
{
    return qint64(id) * 7919;
}

tl::Ptr<tl::TL_peerChannel> channelPeer(qint32 id)
{
    auto peer = tl::Ptr<tl::TL_peerChannel>::create();
    peer->channelId = id;
    return peer;
}

} // namespace

// Both pointers are borrowed and used without a null check, so the context and the drafts must
// outlive this object.
AccountChannels::AccountChannels(ChatContext* context, const AccountDrafts* drafts)
    : m_context(context)
    , m_drafts(drafts)
{}

// The handler captures this object by pointer, so the object must live as long as the table can
// still call it.
void AccountChannels::handle(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::conversation::TLPCreateChannel::TypeId,
                         [this](const DevServer::Call& call) { return create(call); });
}

DevServer::Reply AccountChannels::create(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPCreateChannel>(call);
    const qint32 creator = m_context->accountOf(call);
    const QString alias = request.alias.toQString();
    const QString title = request.title.toQString();
    // Trimming serves only this test: a title of blanks is refused, while an accepted one is
    // stored with its spaces as sent.
    if (!m_context->isOwn() || creator == 0 || title.trimmed().isEmpty()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // An empty alias skips the check, so several channels can exist without one.
    if (!alias.isEmpty() && m_context->aliasTaken(alias, 0)) {
        return refused(tl::TL_errorBadRequestAliasOccupied::TypeId);
    }
    // The map is sorted by key, so its last key is the highest id: the first channel gets 300, the
    // next 301.
    const qint32 id = m_channels.isEmpty() ? FirstChannelId : m_channels.lastKey() + 1;
    Channel& channel = m_channels[id];
    channel.title = title;
    channel.about = request.about.toQString();
    channel.alias = alias;
    channel.restricted = request.restricted.value;
    channel.creator = creator;
    channel.createdAt = qint32(QDateTime::currentSecsSinceEpoch());
    // The creator has to be in the list before post() runs below, since post() delivers only to
    // the members it finds there.
    channel.members.append(creator);
    // Its creator finds it among the chats with the message that made it.
    auto created = tl::Ptr<tl::TL_messageActionChannelCreate>::create();
    created->title = title;
    created->version = channel.version;
    StoredMessage event = StoredMessage::written(creator, 0, QString(), nullptr, 0);
    event.action = created;
    post(id, event, 0);
    auto answer = tl::Ptr<tl::conversation::TL_createChannelResponse>::create();
    answer->channelId = id;
    answer->accessHash = accessHashOf(id);
    return DevServer::Reply::result(answer);
}

// Returns a pointer into the map, so changes made through it change the stored channel. The two
// outputs stay untouched when the peer is not a channel or the context is not its own; after that
// they are filled even if the result is null because of an unknown id, a wrong hash or a caller
// who is no member.
AccountChannels::Channel* AccountChannels::find(const DevServer::Call& call, tl::TLInputPeer* peer,
                                                qint32* account, qint32* id)
{
    const auto* input = peer != nullptr ? peer->asInputPeerChannel() : nullptr;
    if (input == nullptr || !m_context->isOwn()) {
        return nullptr;
    }
    *account = m_context->accountOf(call);
    *id = input->channelId.value;
    const auto found = m_channels.find(*id);
    return found != m_channels.end() && input->accessHash.value == accessHashOf(*id) &&
                   found->members.contains(*account)
               ? &*found
               : nullptr;
}

// Ids come in ascending order, the order of the map.
QList<qint32> AccountChannels::createdBy(qint32 account) const
{
    QList<qint32> created;
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it) {
        if (it->creator == account) {
            created.append(it.key());
        }
    }
    return created;
}

QList<qint32> AccountChannels::membersOf(qint32 id) const
{
    return m_channels.value(id).members;
}

// An unknown id does not fail here: value() yields a default channel, so the result has empty
// texts and the outsider role. Callers pass ids they know to exist.
tl::Ptr<tl::TLChannel> AccountChannels::channelFor(qint32 id, qint32 account) const
{
    const Channel channel = m_channels.value(id);
    auto made = tl::Ptr<tl::TL_channel>::create();
    made->id = id;
    made->title = channel.title;
    made->alias = channel.alias;
    const bool member = channel.members.contains(account);
    // Membership is tested first, then the creator, who is also in the member list and would
    // otherwise be shown as a regular member.
    if (!member) {
        made->role = tl::Ptr<tl::TL_roleOutsider>::create();
    } else if (account == channel.creator) {
        made->role = tl::Ptr<tl::TL_roleCreator>::create();
    } else {
        made->role = tl::Ptr<tl::TL_roleRegular>::create();
    }
    made->verified = true;
    made->restricted = channel.restricted;
    made->accessHash = accessHashOf(id);
    made->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    made->participantsCount = qint32(channel.members.size());
    made->version = channel.version;
    made->about = channel.about;
    made->createdAt = channel.createdAt;
    made->categoryIds.append(0);
    return made;
}

// Built per account because the channel in it carries that account's role.
tl::Ptr<tl::TL_mentionedUserEntities> AccountChannels::entities(qint32 id, qint32 account) const
{
    auto known = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    known->channels.append(channelFor(id, account));
    return known;
}

// The message must already be stored under this id. A message with an action becomes a service
// message, any other one an ordinary user message; both are addressed to the channel and not to
// the reader.
tl::Ptr<tl::TLMessage> AccountChannels::messageIn(qint32 id, qint32 account, qint32 messageId) const
{
    // On a const map the subscript returns a copy and inserts nothing. Binding the reference to a
    // member of that copy keeps the whole copy alive until the method ends.
    const StoredDialog& dialog = m_channels[id].dialog;
    const StoredMessage& stored = dialog.messages[messageId];
    const bool unread = dialog.shownUnread(stored, messageId, account);
    if (stored.action) {
        auto service = tl::Ptr<tl::TL_messageService>::create();
        service->id = messageId;
        service->isOutgoing = stored.from == account;
        service->isUnread = unread;
        service->fromId = userSender(stored.from);
        service->toId = channelPeer(id);
        service->date = stored.date;
        service->action = stored.action;
        return service;
    }
    return userMessage(stored, messageId, account, channelPeer(id), unread);
}

// Returns 0 for an unknown channel and stores nothing then.
qint32 AccountChannels::post(qint32 id, const StoredMessage& message, qint64 randomId)
{
    const auto found = m_channels.find(id);
    if (found == m_channels.end()) {
        return 0;
    }
    const qint32 messageId = ++found->dialog.lastId;
    // The message goes in before the loop because messageIn() reads it back from the dialog for
    // each member.
    found->dialog.messages.insert(messageId, message);
    for (const qint32 member : std::as_const(found->members)) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateNewMessage>::create();
        update->organizationId = m_context->organizationId();
        update->message = messageIn(id, member, messageId);
        // Only the author gets the random id back, to match the update with the message it sent;
        // the other members get 0.
        update->randomId = member == message.from ? randomId : 0;
        // The update takes the number after the member's current one, say 42 when the stream
        // stands at 41, and deliver() is given the same number, so the two must not drift apart.
        update->seq = m_context->streams()->seq(member) + 1;
        m_context->streams()->deliver(member, update->seq.value, update, entities(id, member));
    }
    return messageId;
}

qint32 AccountChannels::post(qint32 id, qint32 from, const QString& text)
{
    // An unknown channel has the default creator 0, so a real account is turned away here. With 0
    // as the sender the test passes, but the other post() then finds no channel and returns 0 as
    // well.
    if (m_channels.value(id).creator != from) {
        return 0;
    }
    return post(id, StoredMessage::written(from, 0, text, nullptr, 0), 0);
}

void AccountChannels::read(qint32 id, qint32 account, qint32 maxId)
{
    const auto found = m_channels.find(id);
    if (found == m_channels.end()) {
        return;
    }
    const qint32 read = found->dialog.markRead(account, maxId);
    // Nothing is announced unless the call marked something as read, so repeating a read does not
    // by itself send another notice.
    if (read > 0) {
        m_context->announceRead(account, channelPeer(id), maxId, read);
    }
}

qint32 AccountChannels::unreadIn(qint32 id, qint32 account) const
{
    return m_channels.value(id).dialog.unreadBy(account);
}

// Appends to what the answer already holds. Its mentionedUserEntities must be set by the caller,
// as it is used without a check.
void AccountChannels::addConversations(qint32 account, tl::conversation::TL_conversations* answer) const
{
    if (!m_context->isOwn()) {
        return;
    }
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it) {
        // 0 stands both for an account that is no member and for a channel with no message to show
        // it; either way the channel is left out.
        const qint32 newest = it->members.contains(account) ? it->dialog.newestShown(account) : 0;
        if (newest == 0) {
            continue;
        }
        const tl::Ptr<tl::TLMessage> message = messageIn(it.key(), account, newest);
        const auto peer = channelPeer(it.key());
        answer->conversations.append(
            conversationEntry(peer, message, unreadIn(it.key(), account),
                              m_drafts->draftOf(m_context->organizationId(), account, *peer)));
        answer->messages.append(message);
        answer->mentionedUserEntities->channels.append(channelFor(it.key(), account));
    }
}

DevServer::Reply AccountChannels::full(const DevServer::Call& call) const
{
    const auto request = readRequest<tl::conversation::TLPGetFullConversation>(call);
    const auto* peer = request.peer ? request.peer->asInputPeerChannel() : nullptr;
    const qint32 account = m_context->accountOf(call);
    // Falls back to 0 when the peer is no channel. Ids start at 300, so the lookup then fails and
    // the condition below stops before it would use the null peer.
    const qint32 id = peer != nullptr && m_context->isOwn() ? peer->channelId.value : 0;
    const auto channel = m_channels.constFind(id);
    if (channel == m_channels.cend() || !channel->members.contains(account) ||
        peer->accessHash.value != accessHashOf(id)) {
        return refused(tl::TL_errorNotFoundConversation::TypeId);
    }
    auto full = tl::Ptr<tl::conversation::TL_conversationFullChannel>::create();
    full->basicInfo = channelFor(id, account);
    for (const qint32 member : channel->members) {
        if (member == channel->creator) {
            auto creator = tl::Ptr<tl::TL_chatParticipantCreator>::create();
            creator->userId = member;
            full->participants.append(creator);
        } else {
            auto regular = tl::Ptr<tl::TL_chatParticipant>::create();
            regular->userId = member;
            // Members are stored as bare ids without an inviter; the creator can be named because
            // addMembers() lets nobody else add them.
            regular->inviterId = channel->creator;
            regular->date = channel->createdAt;
            full->participants.append(regular);
        }
        // A member who cannot be described stays among the participants and is only missing from
        // the users.
        if (tl::Ptr<tl::TLUser> user = m_context->describeUser(account, member)) {
            full->users.append(user);
        }
    }
    return DevServer::Reply::result(full);
}

DevServer::Reply AccountChannels::addMembers(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPAddConversationUsers>(call);
    qint32 account = 0;
    qint32 id = 0;
    Channel* channel = find(call, request.peer.get(), &account, &id);
    if (channel == nullptr || account != channel->creator) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    auto action = tl::Ptr<tl::TL_messageActionChatAddUsers>::create();
    const qint32 date = qint32(QDateTime::currentSecsSinceEpoch());
    for (const auto& user : request.users) {
        const auto* plain = user ? user->asInputUser() : nullptr;
        const qint32 member = plain != nullptr ? plain->userId.value : 0;
        // Unusable entries are skipped and do not fail the request. As each accepted member joins
        // the list at once, a repeated id is caught too: with members 7 and a request for 8, 8 and
        // 7, only 8 is added, once.
        if (member == 0 || channel->members.contains(member) || !m_context->isMemberHere(member)) {
            continue;
        }
        channel->members.append(member);
        auto added = tl::Ptr<tl::TL_chatParticipant>::create();
        added->userId = member;
        added->inviterId = account;
        added->date = date;
        action->participants.append(added);
    }
    // When nobody was added the request is refused before the version changes or a message is
    // written.
    if (action->participants.isEmpty()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // Raised once per request, however many members join, and before post(), so that the channel
    // sent along with the message already shows the new version.
    action->version = ++channel->version;
    StoredMessage event = StoredMessage::written(account, 0, QString(), nullptr, 0);
    event.action = action;
    // The newcomers find the channel among their chats with the message that adds them.
    post(id, event, 0);
    return done();
}

// The argument must be in lower case already, since only the stored alias is converted. An empty
// one would match a channel without an alias.
bool AccountChannels::hasAlias(const QString& lowerAlias) const
{
    return std::ranges::any_of(m_channels,
                               [&](const Channel& channel) { return channel.alias.toLower() == lowerAlias; });
}

} // namespace cvd::devserver
