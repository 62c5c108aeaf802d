/*
 * Keeps one organization's group chats in a map ordered by id, each with its members, roles and
 * dialog, and tells members what changes in them. New messages go through the post overloads: the
 * two short ones build a StoredMessage and the last one stores it, then delivers it to each
 * member. Messages are stored once and shaped for the viewer by messageIn, so outgoing and unread
 * marks differ between accounts. Reading goes through readIn, which moves the account's mark and
 * announces it. A group has to be added before anything is posted to it, because posting to an
 * unknown id stores nothing and returns 0.
 */
#include "devserver/dialogs/groupchats.h"

#include "devserver/dialogs/chatcontext.h"
#include "devserver/dialogs/schemarole.h"
#include "devserver/dialogs/shownmessage.h"
#include "tl/generated/calls.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QDateTime>

namespace cvd::devserver {

GroupChats::GroupChats(ChatContext* context)
    : m_context(context)
{}

void GroupChats::add(qint32 chatId, const QString& title, const QList<qint32>& members)
{
    // Creates the group or reuses the one under this id. A reused one keeps its messages,
    // administrators, version and token, as just the four fields below are replaced.
    Group& group = m_groups[chatId];
    group.title = title;
    group.members = members;
    // The first member becomes the creator, so the order of the list matters; an empty list leaves
    // 0.
    group.creator = members.isEmpty() ? 0 : members.first();
    group.createdAt = qint32(QDateTime::currentSecsSinceEpoch());
}

void GroupChats::addPublic(qint32 chatId, const QString& title, const QString& alias,
                           const QList<qint32>& members)
{
    // Must come first: it makes the entry that the next two lines mark as public.
    add(chatId, title, members);
    m_groups[chatId].open = true;
    m_groups[chatId].alias = alias;
}

GroupChats::Group* GroupChats::group(qint32 chatId)
{
    // The pointer leads into the map itself, so what the caller changes through it changes the
    // stored group.
    const auto found = m_groups.find(chatId);
    return found != m_groups.end() ? &*found : nullptr;
}

const GroupChats::Group* GroupChats::group(qint32 chatId) const
{
    const auto found = m_groups.constFind(chatId);
    return found != m_groups.cend() ? &*found : nullptr;
}

qint32 GroupChats::publicChat(const QString& alias) const
{
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        // Compares the alias exactly, case included, unlike hasAlias.
        if (it->open && it->alias == alias) {
            return it.key();
        }
    }
    return 0;
}

bool GroupChats::hasAlias(const QString& lowerAlias, qint32 except) const
{
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        // The argument has to be lower case already, since the stored alias alone is lowered here:
        // a stored "News" is found by "news" but not by "News". Groups without an alias never
        // match, and the excepted group may keep its own.
        if (it.key() != except && !it->alias.isEmpty() && it->alias.toLower() == lowerAlias) {
            return true;
        }
    }
    return false;
}

qint32 GroupChats::groupOfToken(const QString& token) const
{
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        // Groups without an invitation hold an empty token, so without the first check an empty
        // request would match one of them.
        if (!token.isEmpty() && it->token == token) {
            return it.key();
        }
    }
    return 0;
}

GroupChats::Group* GroupChats::find(const DevServer::Call& call, tl::TLInputPeer* peer, qint32* account,
                                    qint32* chatId, bool reading)
{
    const auto* chat = peer != nullptr ? peer->asInputPeerChat() : nullptr;
    // On this early return the two output values are left untouched; past it both are set, even
    // when the result is null because the account is an outsider.
    if (chat == nullptr || !m_context->isOwn()) {
        return nullptr;
    }
    *account = m_context->accountOf(call);
    *chatId = chat->chatId.value;
    const auto found = m_groups.find(*chatId);
    // Members pass in both modes. An outsider passes just when the caller asks for reading and the
    // group is public, so callers that change something should leave reading false.
    return found != m_groups.end() && (found->members.contains(*account) || (reading && found->open))
               ? &*found
               : nullptr;
}

QList<qint32> GroupChats::chatsOf(qint32 account) const
{
    QList<qint32> chats;
    // The map runs by key, which gives the ascending order of the ids.
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        if (it->members.contains(account)) {
            chats.append(it.key());
        }
    }
    return chats;
}

qint32 GroupChats::roleIn(const Group& group, qint32 account)
{
    // Membership is checked before the rest, so a creator or administrator no longer among the
    // members counts as an outsider. Democracy plays no part here: a regular member of a democracy
    // still gets 1.
    if (!group.members.contains(account)) {
        return 0;
    }
    if (account == group.creator) {
        return 6;
    }
    return group.admins.contains(account) ? 2 : 1;
}

tl::Ptr<tl::TLChat> GroupChats::chat(qint32 chatId) const
{
    // Shows the chat through the eyes of the first member in the list; without members the viewer
    // is account 0, which has role 0.
    return chatFor(chatId, m_groups.value(chatId).members.value(0));
}

tl::Ptr<tl::TLChat> GroupChats::chatFor(qint32 chatId, qint32 account) const
{
    // An unknown id yields a default Group, hence a private chat with an empty title and no
    // participants, not null.
    const Group group = m_groups.value(chatId);
    const qint32 role = roleIn(group, account);
    // What an open and a closed group chat both tell.
    const auto described = [&](auto chat) {
        chat->id = chatId;
        chat->title = group.title;
        chat->role = schemaRole(role);
        chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        chat->participantsCount = qint32(group.members.size());
        chat->version = group.version;
        chat->createdAt = group.createdAt;
        chat->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
        chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
        return chat;
    };
    if (group.open) {
        auto chat = described(tl::Ptr<tl::TL_chatPublic>::create());
        chat->alias = group.alias;
        return chat;
    }
    auto chat = described(tl::Ptr<tl::TL_chatPrivate>::create());
    chat->democracy = group.democracy;
    chat->historyVisibility = true;
    // The token lets its holder join, so it goes to administrators (2) and the creator (6) and is
    // left out for regular members (1) and outsiders (0).
    if (role >= 2) {
        chat->token = group.token;
    }
    return chat;
}

qint32 GroupChats::post(qint32 chatId, qint32 from, const QString& text, qint64 randomId,
                        const tl::Ptr<tl::TLMessageMedia>& media, qint32 replyTo)
{
    return post(chatId, StoredMessage::written(from, 0, text, media, replyTo), randomId);
}

qint32 GroupChats::post(qint32 chatId, qint32 from, const tl::Ptr<tl::TLMessageAction>& action)
{
    StoredMessage event = StoredMessage::written(from, 0, QString(), nullptr, 0);
    // The action is what makes messageIn show this entry as a service message instead of a written
    // one.
    event.action = action;
    return post(chatId, event, 0);
}

qint32 GroupChats::postEarlier(qint32 chatId, qint32 from, const QString& text, qint32 date)
{
    const auto found = m_groups.find(chatId);
    if (found == m_groups.end()) {
        return 0;
    }
    StoredMessage message = StoredMessage::written(from, 0, text, nullptr, 0);
    // Replaces the date the message was built with. The id still comes from the counter, so
    // earlier messages must be added in the order they should appear.
    message.date = date;
    StoredDialog& dialog = found->dialog;
    const qint32 id = ++dialog.lastId;
    dialog.messages.insert(id, message);
    return id;
}

qint32 GroupChats::post(qint32 chatId, const StoredMessage& message, qint64 randomId)
{
    const auto found = m_groups.find(chatId);
    if (found == m_groups.end()) {
        return 0;
    }
    StoredDialog& dialog = found->dialog;
    const qint32 id = ++dialog.lastId;
    // Stored before the loop, because messageIn reads the message back by its id for each member.
    dialog.messages.insert(id, message);
    for (const qint32 member : std::as_const(found->members)) {
        // The random id goes back to the author alone. With members 7 and 8, a message from 7 sent
        // with random id 55 reaches 7 with 55 and 8 with 0.
        m_context->deliver(member, messageIn(chatId, member, id), member == message.from ? randomId : 0);
    }
    return id;
}

tl::Ptr<tl::TLMessage> GroupChats::messageIn(qint32 chatId, qint32 account, qint32 id) const
{
    // On a const map the index operator returns a copy and adds no entry; binding it to a const
    // reference keeps that copy alive to the end of the method.
    const StoredDialog& dialog = m_groups[chatId].dialog;
    const StoredMessage& stored = dialog.messages[id];
    auto to = tl::Ptr<tl::TL_peerChat>::create();
    to->chatId = chatId;
    const bool unread = dialog.shownUnread(stored, id, account);
    if (stored.action) {
        auto service = tl::Ptr<tl::TL_messageService>::create();
        service->id = id;
        service->isOutgoing = stored.from == account;
        service->isUnread = unread;
        service->fromId = userSender(stored.from);
        service->toId = to;
        service->date = stored.date;
        service->action = stored.action;
        return service;
    }
    return userMessage(stored, id, account, to, unread);
}

tl::Ptr<tl::TLMessage> GroupChats::newestIn(qint32 chatId, qint32 account) const
{
    const auto found = m_groups.constFind(chatId);
    // Id 0 stands for "no message to show", for an unknown chat as well as for a dialog with
    // nothing shown to this account, and becomes null below.
    const qint32 id = found != m_groups.cend() ? found->dialog.newestShown(account) : 0;
    return id != 0 ? messageIn(chatId, account, id) : nullptr;
}

qint32 GroupChats::unreadIn(qint32 chatId, qint32 account) const
{
    return m_groups.value(chatId).dialog.unreadBy(account);
}

void GroupChats::readIn(qint32 chatId, qint32 account, qint32 maxId)
{
    const auto found = m_groups.find(chatId);
    if (found == m_groups.end()) {
        return;
    }
    // A negative result ends the call without telling anybody; zero or more goes on to the
    // announcements.
    const qint32 read = found->dialog.markRead(account, maxId);
    if (read < 0) {
        return;
    }
    auto chat = tl::Ptr<tl::TL_peerChat>::create();
    chat->chatId = chatId;
    for (const qint32 member : std::as_const(found->members)) {
        // The reader hears of it only if the count is above 0, the others in either case. If 2 of
        // members 1, 2 and 3 reads four messages, 2 is told 4 while 1 and 3 are told 0; with a
        // count of 0 just 1 and 3 are told.
        if (member != account || read > 0) {
            m_context->announceRead(member, chat, maxId, member == account ? read : 0);
        }
    }
}

} // namespace cvd::devserver
