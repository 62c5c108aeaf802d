#include "devserver/dialogs/accountdialogs.h"
#include "devserver/dialogs/anonymousgroups.h"

#include "devserver/accounts/accountbook.h"
#include "devserver/dialogs/accountchannels.h"
#include "devserver/dialogs/accountdrafts.h"
#include "devserver/dialogs/accountprofiles.h"
#include "devserver/dialogs/groupchatcreation.h"
#include "devserver/dialogs/groupchatroles.h"
#include "devserver/dialogs/messagechanges.h"
#include "devserver/dialogs/messagesreply.h"
#include "devserver/dialogs/schemarole.h"
#include "devserver/dialogs/sharedmediakinds.h"
#include "devserver/files/sentmedia.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>

#include <algorithm>

namespace cvd::devserver {

namespace {

tl::Ptr<tl::updates::TL_userState> userState(qint32 seq)
{
    auto state = tl::Ptr<tl::updates::TL_userState>::create();
    state->seq = seq;
    return state;
}

} // namespace

tl::Ptr<tl::TLSenderId> userSender(qint32 userId)
{
    auto quenmark = tl::Ptr<tl::TL_quenmarkUserId>::create();
    quenmark->id = userId;
    auto composite = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = quenmark;
    auto sender = tl::Ptr<tl::TL_senderIdUser>::create();
    sender->userId = composite;
    return sender;
}

AccountDialogs::AccountDialogs(DevServer* server, FixtureTable* fixtures, AccountBook* accounts,
                               qint32 organizationId)
    : m_server(server)
    , m_fixtures(fixtures)
    , m_accounts(accounts)
    , m_organizationId(organizationId)
    , m_channels(std::make_unique<AccountChannels>(this))
    , m_anonymous(std::make_unique<AnonymousGroups>(this))
    , m_profiles(std::make_unique<AccountProfiles>(this))
    , m_drafts(std::make_unique<AccountDrafts>(this))
    , m_roles(std::make_unique<GroupChatRoles>(this))
    , m_creation(std::make_unique<GroupChatCreation>(this))
    , m_changes(std::make_unique<MessageChanges>(this))
{
    fixtures->setHandler(tl::messages::TLPGetHistory::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPGetHistory>(call);
        return answerIn(call, request.peer.get(),
                        [&](const StoredDialog& dialog, qint32 account, const MessageOf& messageOf,
                            const tl::Ptr<tl::TL_mentionedUserEntities>& entities) {
                            return history(dialog, account, request.offsetId.value, request.limit.value,
                                           messageOf, entities);
                        });
    });
    // The messages of the ids the caller still sees, in the order asked.
    fixtures->setHandler(tl::messages::TLPGetMessages::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPGetMessages>(call);
        return answerIn(call, request.peer.get(),
                        [&](const StoredDialog& dialog, qint32 account, const MessageOf& messageOf,
                            const tl::Ptr<tl::TL_mentionedUserEntities>& entities) {
                            QList<tl::Ptr<tl::TLMessage>> found;
                            const QSet<qint32> hidden = dialog.hidden.value(account);
                            for (const auto& id : request.messages) {
                                if (dialog.messages.contains(id.value) && !hidden.contains(id.value)) {
                                    found.append(messageOf(id.value));
                                }
                            }
                            return messagesReply(found, false, 0, entities);
                        });
    });
    // Delivery confirmations change nothing the demo shows.
    fixtures->setHandler(tl::messages::TLPReceiveMessages::TypeId,
                         [](const DevServer::Call&) { return done(); });
    fixtures->setHandler(tl::conversation::TLPGetMedia::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::conversation::TLPGetMedia>(call);
        qint32 account = 0;
        qint32 other = 0;
        if (const Group* group = groupOf(call, request.peer.get(), &account, &other, true)) {
            return media(group->dialog, account, call, [this, chatId = other, account](qint32 id) {
                return messageIn(chatId, account, id);
            });
        }
        const StoredDialog* dialog = dialogOf(call, request.peer.get(), &account, &other);
        if (dialog == nullptr) {
            return messagesReply({});
        }
        return media(*dialog, account, call,
                     [this, account, dialog](qint32 id) { return messageFor(account, id, *dialog); });
    });
    fixtures->setHandler(tl::messages::TLPSendMessage::TypeId, [this](const DevServer::Call& call) {
        return takeSent<tl::messages::TLPSendMessage>(call);
    });
    fixtures->setHandler(tl::messages::TLPSendMessageReply::TypeId, [this](const DevServer::Call& call) {
        return takeSent<tl::messages::TLPSendMessageReply>(call);
    });
    fixtures->setHandler(tl::messages::TLPReadHistory::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPReadHistory>(call);
        qint32 account = 0;
        qint32 other = 0;
        qint64 anonymous = 0;
        if (groupOf(call, request.peer.get(), &account, &other) != nullptr) {
            readIn(other, account, request.maxId.value);
        } else if (m_channels->find(call, request.peer.get(), &account, &other) != nullptr) {
            m_channels->read(other, account, request.maxId.value);
        } else if (m_anonymous->find(call, request.peer.get(), &account, &anonymous) != nullptr) {
            m_anonymous->read(anonymous, account, request.maxId.value);
        } else if (dialogOf(call, request.peer.get(), &account, &other) != nullptr) {
            read(account, other, request.maxId.value);
        }
        return done();
    });
    m_changes->handle(fixtures);
    m_roles->handle(fixtures);
    m_profiles->handle(fixtures);
    m_drafts->handle(fixtures);
    m_creation->handle(fixtures);
    m_anonymous->handle(fixtures);
    m_channels->handle(fixtures);
    fixtures->setHandler(tl::updates::TLPGetUserState::TypeId,
                         [this](const DevServer::Call& call) { return state(call); });
    fixtures->setHandler(tl::updates::TLPGetUserDifference::TypeId,
                         [this](const DevServer::Call& call) { return difference(call); });
}

AccountDialogs::~AccountDialogs() = default;

namespace {

qint32 replyToOf(const tl::messages::TLPSendMessage&)
{
    return 0;
}

qint32 replyToOf(const tl::messages::TLPSendMessageReply& request)
{
    return request.replyToMsgId.value;
}

} // namespace

template <typename Request> DevServer::Reply AccountDialogs::takeSent(const DevServer::Call& call)
{
    const auto request = readRequest<Request>(call);
    const qint32 replyTo = replyToOf(request);
    qint32 account = 0;
    qint32 other = 0;
    qint64 anonymous = 0;
    AccountChannels::Channel* channel =
        request.content ? m_channels->find(call, request.peer.get(), &account, &other) : nullptr;
    if (channel != nullptr && account != channel->creator) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    Group* group =
        request.content && channel == nullptr ? groupOf(call, request.peer.get(), &account, &other) : nullptr;
    AnonymousGroups::Group* anonymousGroup =
        request.content && channel == nullptr && group == nullptr
            ? m_anonymous->find(call, request.peer.get(), &account, &anonymous)
            : nullptr;
    StoredDialog* dialog =
        request.content && channel == nullptr && group == nullptr && anonymousGroup == nullptr
            ? dialogOf(call, request.peer.get(), &account, &other)
            : nullptr;
    // A first message to another account of the organization opens their dialog.
    if (request.content && channel == nullptr && group == nullptr && anonymousGroup == nullptr &&
        dialog == nullptr && replyTo == 0 && account != 0 && other != account && isMemberHere(other)) {
        addDialog(account, other);
        dialog = dialogOf(call, request.peer.get(), &account, &other);
    }
    const StoredDialog* target = channel != nullptr          ? &channel->dialog
                                 : group != nullptr          ? &group->dialog
                                 : anonymousGroup != nullptr ? &anonymousGroup->dialog
                                                             : dialog;
    if (replyTo != 0 && (replyTo < 0 || target == nullptr || !target->messages.contains(replyTo))) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    const qint32 date = qint32(QDateTime::currentSecsSinceEpoch());
    tl::Ptr<tl::messages::TLRichText> written;
    tl::Ptr<tl::TLMessageMedia> media;
    if (auto* text = request.content ? request.content->asInputMessageContentText() : nullptr) {
        written = text->text;
    } else if (auto* withMedia = request.content ? request.content->asInputMessageContentMedia() : nullptr) {
        if (m_media == nullptr) {
            return refused(tl::TL_errorBadRequestUnsupportedInputMedia::TypeId);
        }
        if (DevServer::Reply verdict = m_media->keep(withMedia->media, date, &media);
            verdict.kind != DevServer::Reply::Result) {
            return verdict;
        }
        written = withMedia->text;
    }
    const auto* rich = written ? written->asRichText() : nullptr;
    const QString text = rich != nullptr ? rich->text.toQString() : QString();
    if (channel != nullptr) {
        m_channels->post(other, StoredMessage::written(account, 0, text, media, replyTo),
                         request.randomId.value);
    } else if (group != nullptr) {
        post(other, account, text, request.randomId.value, media, replyTo);
    } else if (anonymousGroup != nullptr) {
        m_anonymous->post(anonymous, StoredMessage::written(account, 0, text, media, replyTo),
                          request.randomId.value);
    } else if (dialog != nullptr) {
        send(account, other, text, request.randomId.value, media, replyTo);
    }
    if (request.peer) {
        m_drafts->clear(call, *request.peer);
    }
    return done();
}

void AccountDialogs::read(qint32 account, qint32 other, qint32 maxId)
{
    const auto found = m_dialogs.find(pairOf(account, other));
    if (found == m_dialogs.end()) {
        return;
    }
    const qint32 read = found->markRead(account, maxId);
    if (read < 0) {
        return;
    }
    auto reader = tl::Ptr<tl::TL_peerUser>::create();
    reader->userId = account;
    auto writer = tl::Ptr<tl::TL_peerUser>::create();
    writer->userId = other;
    if (read > 0) {
        announceRead(account, writer, maxId, read);
    }
    announceRead(other, reader, maxId, 0);
}

void AccountDialogs::readIn(qint32 chatId, qint32 account, qint32 maxId)
{
    const auto found = m_groups.find(chatId);
    if (found == m_groups.end()) {
        return;
    }
    const qint32 read = found->dialog.markRead(account, maxId);
    if (read < 0) {
        return;
    }
    auto chat = tl::Ptr<tl::TL_peerChat>::create();
    chat->chatId = chatId;
    for (const qint32 member : std::as_const(found->members)) {
        if (member != account || read > 0) {
            announceRead(member, chat, maxId, member == account ? read : 0);
        }
    }
}

void AccountDialogs::announceRead(qint32 account, const tl::Ptr<tl::TLPeer>& peer, qint32 readUntil,
                                  qint32 read)
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateReadHistory>::create();
    update->peer = peer;
    update->readUntil = readUntil;
    update->unreadDelta = -read;
    deliverNext(account, update);
}

AccountDialogs::Pair AccountDialogs::pairOf(qint32 account, qint32 other)
{
    return account < other ? Pair(account, other) : Pair(other, account);
}

void AccountDialogs::addDialog(qint32 account, qint32 other)
{
    m_dialogs.insert(pairOf(account, other), StoredDialog());
    m_partners[account].append(other);
    m_partners[other].append(account);
}

QList<qint32> AccountDialogs::partnersOf(qint32 account) const
{
    return m_partners.value(account);
}

void AccountDialogs::addGroupChat(qint32 chatId, const QString& title, const QList<qint32>& members)
{
    Group& group = m_groups[chatId];
    group.title = title;
    group.members = members;
    group.creator = members.isEmpty() ? 0 : members.first();
    group.createdAt = qint32(QDateTime::currentSecsSinceEpoch());
}

void AccountDialogs::addPublicGroupChat(qint32 chatId, const QString& title, const QString& alias,
                                        const QList<qint32>& members)
{
    addGroupChat(chatId, title, members);
    m_groups[chatId].open = true;
    m_groups[chatId].alias = alias;
}

qint32 AccountDialogs::publicGroupChat(const QString& alias) const
{
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        if (it->open && it->alias == alias) {
            return it.key();
        }
    }
    return 0;
}

QList<qint32> AccountDialogs::groupChatsOf(qint32 account) const
{
    QList<qint32> chats;
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        if (it->members.contains(account)) {
            chats.append(it.key());
        }
    }
    return chats;
}

qint32 AccountDialogs::roleIn(const Group& group, qint32 account)
{
    if (!group.members.contains(account)) {
        return 0;
    }
    if (account == group.creator) {
        return 6;
    }
    return group.admins.contains(account) ? 2 : 1;
}

tl::Ptr<tl::TLChat> AccountDialogs::groupChat(qint32 chatId) const
{
    return groupChatFor(chatId, m_groups.value(chatId).members.value(0));
}

tl::Ptr<tl::TLChat> AccountDialogs::groupChatFor(qint32 chatId, qint32 account) const
{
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
    if (role >= 2) {
        chat->token = group.token;
    }
    return chat;
}

AccountDialogs::Group* AccountDialogs::groupOf(const DevServer::Call& call, tl::TLInputPeer* peer,
                                               qint32* account, qint32* chatId, bool reading)
{
    const auto* chat = peer != nullptr ? peer->asInputPeerChat() : nullptr;
    if (chat == nullptr || !isOwn()) {
        return nullptr;
    }
    *account = m_accounts->accountOf(call);
    *chatId = chat->chatId.value;
    const auto found = m_groups.find(*chatId);
    return found != m_groups.end() && (found->members.contains(*account) || (reading && found->open))
               ? &*found
               : nullptr;
}

qint32 AccountDialogs::post(qint32 chatId, qint32 from, const QString& text, qint64 randomId,
                            const tl::Ptr<tl::TLMessageMedia>& media, qint32 replyTo)
{
    return postMessage(chatId, StoredMessage::written(from, 0, text, media, replyTo), randomId);
}

qint32 AccountDialogs::post(qint32 chatId, qint32 from, const tl::Ptr<tl::TLMessageAction>& action)
{
    StoredMessage event = StoredMessage::written(from, 0, QString(), nullptr, 0);
    event.action = action;
    return postMessage(chatId, event, 0);
}

qint32 AccountDialogs::postEarlier(qint32 chatId, qint32 from, const QString& text, qint32 date)
{
    const auto found = m_groups.find(chatId);
    if (found == m_groups.end()) {
        return 0;
    }
    StoredMessage message = StoredMessage::written(from, 0, text, nullptr, 0);
    message.date = date;
    StoredDialog& dialog = found->dialog;
    const qint32 id = ++dialog.lastId;
    dialog.messages.insert(id, message);
    return id;
}

qint32 AccountDialogs::postMessage(qint32 chatId, const StoredMessage& message, qint64 randomId)
{
    const auto found = m_groups.find(chatId);
    if (found == m_groups.end()) {
        return 0;
    }
    StoredDialog& dialog = found->dialog;
    const qint32 id = ++dialog.lastId;
    dialog.messages.insert(id, message);
    for (const qint32 member : std::as_const(found->members)) {
        deliver(member, messageIn(chatId, member, id), member == message.from ? randomId : 0);
    }
    return id;
}

tl::Ptr<tl::TLMessage> AccountDialogs::messageIn(qint32 chatId, qint32 account, qint32 id) const
{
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

tl::Ptr<tl::TLMessage> AccountDialogs::newestIn(qint32 chatId, qint32 account) const
{
    const auto found = m_groups.constFind(chatId);
    const qint32 id = found != m_groups.cend() ? found->dialog.newestShown(account) : 0;
    return id != 0 ? messageIn(chatId, account, id) : nullptr;
}

qint32 AccountDialogs::unreadIn(qint32 chatId, qint32 account) const
{
    return m_groups.value(chatId).dialog.unreadBy(account);
}

bool AccountDialogs::isOwn() const
{
    return m_fixtures->received().last().organizationId == m_organizationId;
}

bool AccountDialogs::isMemberHere(qint32 account) const
{
    const AccountBook::Account* found = m_accounts->account(account);
    return found != nullptr && std::ranges::any_of(found->organizations, [this](const auto& membership) {
               return membership.organizationId == m_organizationId && membership.registered &&
                      !membership.invited;
           });
}

StoredDialog* AccountDialogs::dialogOf(const DevServer::Call& call, tl::TLInputPeer* peer, qint32* account,
                                       qint32* other)
{
    const auto* user = peer != nullptr ? peer->asInputPeerUser() : nullptr;
    if (user == nullptr || !isOwn()) {
        return nullptr;
    }
    *account = m_accounts->accountOf(call);
    *other = user->userId.value;
    const auto found = m_dialogs.find(pairOf(*account, *other));
    return found != m_dialogs.end() ? &*found : nullptr;
}

qint32 AccountDialogs::send(qint32 from, qint32 to, const QString& text, qint64 randomId,
                            const tl::Ptr<tl::TLMessageMedia>& media, qint32 replyTo)
{
    Place place;
    place.dialog = &m_dialogs[pairOf(from, to)];
    place.account = from;
    place.other = to;
    const qint32 id = store(place, StoredMessage::written(from, to, text, media, replyTo), randomId);
    if (const auto answer = m_answers.constFind(to); answer != m_answers.cend() && from != to) {
        if (const QString reply = (*answer)(from, text); !reply.isEmpty()) {
            send(to, from, reply);
        }
    }
    return id;
}

void AccountDialogs::answerAs(qint32 account, std::function<QString(qint32, const QString&)> answer)
{
    m_answers.insert(account, std::move(answer));
}

void AccountDialogs::announceBotStarted(qint32 account, qint32 botId)
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateBotStarted>::create();
    update->botId = botId;
    deliverNext(account, update);
}

tl::Ptr<tl::TLMessage> AccountDialogs::messageFor(qint32 account, qint32 id, const StoredDialog& dialog) const
{
    const StoredMessage& stored = dialog.messages.value(id);
    auto to = tl::Ptr<tl::TL_peerUser>::create();
    to->userId = stored.to;
    return userMessage(stored, id, account, to, id > dialog.readMarks.value(stored.to));
}

namespace {

// A user's message, or a reply when it answers another, with what every such message carries.
template <typename StoredMessage>
tl::Ptr<StoredMessage> filled(qint32 id, bool outgoing, bool unread, const tl::Ptr<tl::TLSenderId>& from,
                              const tl::Ptr<tl::TLPeer>& to, qint32 date, const QString& written,
                              const tl::Ptr<tl::TLMessageMedia>& media,
                              const tl::Ptr<tl::reactions::TL_messageReactions>& reactions)
{
    auto text = tl::Ptr<tl::messages::TL_richText>::create();
    text->text = written;
    auto message = tl::Ptr<StoredMessage>::create();
    message->id = id;
    message->isOutgoing = outgoing;
    message->isUnread = unread;
    message->fromId = from;
    message->toId = to;
    message->date = date;
    message->message = text;
    if (media) {
        message->media = media;
    } else {
        message->media = tl::Ptr<tl::TL_messageMediaEmpty>::create();
    }
    message->reactions = reactions;
    return message;
}

} // namespace

tl::Ptr<tl::TLMessage> AccountDialogs::userMessage(const StoredMessage& stored, qint32 id, qint32 account,
                                                   const tl::Ptr<tl::TLPeer>& to, bool unread,
                                                   const tl::Ptr<tl::TLSenderId>& sender)
{
    const bool outgoing = stored.from == account;
    const auto reactions = reactionsFor(stored, account);
    const tl::Ptr<tl::TLSenderId> from = sender ? sender : userSender(stored.from);
    if (stored.originalFrom != 0) {
        auto copy = filled<tl::TL_messageForwarded>(id, outgoing, unread, from, to, stored.date, stored.text,
                                                    stored.media, reactions);
        copy->originalFrom = userSender(stored.originalFrom);
        copy->originalDate = stored.originalDate;
        return copy;
    }
    if (stored.replyTo != 0) {
        auto reply = filled<tl::TL_messageReply>(id, outgoing, unread, from, to, stored.date, stored.text,
                                                 stored.media, reactions);
        reply->replyTo = stored.replyTo;
        reply->isEdited = stored.edited;
        return reply;
    }
    auto message = filled<tl::TL_message>(id, outgoing, unread, from, to, stored.date, stored.text,
                                          stored.media, reactions);
    message->isEdited = stored.edited;
    return message;
}

tl::Ptr<tl::TLMessage> AccountDialogs::newestFor(qint32 account, qint32 other) const
{
    const StoredDialog dialog = m_dialogs.value(pairOf(account, other));
    const qint32 id = dialog.newestShown(account);
    return id != 0 ? messageFor(account, id, dialog) : nullptr;
}

void AccountDialogs::setUnreadElsewhere(std::function<qint32(qint32, qint32)> count)
{
    m_unreadElsewhere = std::move(count);
}

qint32 AccountDialogs::unreadFor(qint32 account, qint32 other) const
{
    const StoredDialog dialog = m_dialogs.value(pairOf(account, other));
    const qint32 mark = dialog.readMarks.value(account);
    qint32 unread = 0;
    for (auto it = dialog.messages.upperBound(mark); it != dialog.messages.cend(); ++it) {
        unread += it->to == account ? 1 : 0;
    }
    return unread;
}

DevServer::Reply AccountDialogs::answerIn(const DevServer::Call& call, tl::TLInputPeer* peer,
                                          const Answer& answer)
{
    qint32 account = 0;
    qint32 other = 0;
    if (const Group* group = groupOf(call, peer, &account, &other, true)) {
        return answer(group->dialog, account,
                      [this, chatId = other, account](qint32 id) { return messageIn(chatId, account, id); },
                      {});
    }
    if (const AccountChannels::Channel* channel = m_channels->find(call, peer, &account, &other)) {
        return answer(
            channel->dialog, account,
            [this, id = other, account](qint32 messageId) {
                return m_channels->messageIn(id, account, messageId);
            },
            m_channels->entities(other, account));
    }
    qint64 anonymous = 0;
    if (const AnonymousGroups::Group* group = m_anonymous->find(call, peer, &account, &anonymous)) {
        return answer(
            group->dialog, account,
            [this, anonymous, account](qint32 id) { return m_anonymous->messageIn(anonymous, account, id); },
            m_anonymous->entities(anonymous, account));
    }
    const StoredDialog* dialog = dialogOf(call, peer, &account, &other);
    if (dialog == nullptr) {
        return messagesReply({});
    }
    return answer(*dialog, account,
                  [this, account, dialog](qint32 id) { return messageFor(account, id, *dialog); }, {});
}

DevServer::Reply AccountDialogs::history(const StoredDialog& dialog, qint32 account, qint32 offsetId,
                                         qint32 limit,
                                         const std::function<tl::Ptr<tl::TLMessage>(qint32 id)>& messageOf,
                                         const tl::Ptr<tl::TL_mentionedUserEntities>& entities) const
{
    const QSet<qint32> hidden = dialog.hidden.value(account);
    QList<qint32> ids;
    bool more = false;
    if (limit >= 0) {
        // Older than the offset, newest first.
        auto it = offsetId > 0 ? dialog.messages.lowerBound(offsetId) : dialog.messages.cend();
        while (it != dialog.messages.cbegin()) {
            --it;
            if (hidden.contains(it.key())) {
                continue;
            }
            if (ids.size() == limit) {
                more = true;
                break;
            }
            ids.append(it.key());
        }
    } else {
        // Newer than the offset, gathered oldest first and answered newest first.
        for (auto it = dialog.messages.upperBound(offsetId); it != dialog.messages.cend(); ++it) {
            if (hidden.contains(it.key())) {
                continue;
            }
            if (ids.size() == -qsizetype(limit)) {
                more = true;
                break;
            }
            ids.prepend(it.key());
        }
    }
    QList<tl::Ptr<tl::TLMessage>> messages;
    for (const qint32 id : std::as_const(ids)) {
        messages.append(messageOf(id));
    }
    return messagesReply(messages, more, qint32(dialog.messages.size()), entities);
}

DevServer::Reply
AccountDialogs::media(const StoredDialog& dialog, qint32 account, const DevServer::Call& call,
                      const std::function<tl::Ptr<tl::TLMessage>(qint32 id)>& messageOf) const
{
    const auto request = readRequest<tl::conversation::TLPGetMedia>(call);
    const QSet<qint32> hidden = dialog.hidden.value(account);
    const qint32 offsetId = request.offsetId.value;
    const qint32 limit = qMax(request.limit.value, 0);
    // One kind at a time, as the client asks.
    const tl::conversation::TLInputMediaType* type =
        !request.mediaTypes.isEmpty() && request.mediaTypes.first() ? request.mediaTypes.first().get()
                                                                    : nullptr;
    QList<tl::Ptr<tl::TLMessage>> page;
    bool more = false;
    auto it = offsetId > 0 ? dialog.messages.lowerBound(offsetId) : dialog.messages.cend();
    while (type != nullptr && it != dialog.messages.cbegin()) {
        --it;
        if (hidden.contains(it.key())) {
            continue;
        }
        const tl::Ptr<tl::TLMessage> message = messageOf(it.key());
        if (!message || !isMediaOfType(mediaOf(*message).get(), *type)) {
            continue;
        }
        if (page.size() == limit) {
            more = true;
            break;
        }
        page.append(message);
    }
    return messagesReply(page, more, qint32(page.size()));
}

void AccountDialogs::deliver(qint32 account, const tl::Ptr<tl::TLMessage>& message, qint64 randomId,
                             const tl::Ptr<tl::TL_mentionedUserEntities>& entities)
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateNewMessage>::create();
    update->message = message;
    update->randomId = randomId;
    deliverNext(account, update, entities);
}

tl::Ptr<tl::TL_mentionedUserEntities> AccountDialogs::introduce(qint32 account, qint32 partner) const
{
    tl::Ptr<tl::TLUser> user = m_describeUser ? m_describeUser(account, partner) : nullptr;
    if (!user) {
        return {};
    }
    auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    entities->users.append(user);
    return entities;
}

void AccountDialogs::announceRecentCall(qint32 account, const tl::Ptr<tl::calls::recent::TL_recentCall>& call)
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateNewRecentCall>::create();
    update->recentCall = call;
    deliverNext(account, update);
}

void AccountDialogs::announceUpdate(
    qint32 account,
    const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 organizationId, qint32 seq)>& make)
{
    const qint32 seq = m_streams[account].seq + 1;
    deliver(account, seq, make(m_organizationId, seq));
}

void AccountDialogs::announce(qint32 account,
                              const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 seq)>& make)
{
    const qint32 seq = m_streams[account].seq + 1;
    deliver(account, seq, make(seq));
}

void AccountDialogs::deliver(qint32 account, qint32 seq, const tl::Ptr<tl::updates::TLUserUpdate>& update,
                             const tl::Ptr<tl::TL_mentionedUserEntities>& entities)
{
    Stream& stream = m_streams[account];
    stream.seq = seq;
    stream.updates.insert(seq, update);
    const QHash<qint64, DevServer::SessionInfo> sessions = m_server->sessions();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        if (m_accounts->accountOfKey(it->keyId) != account) {
            continue;
        }
        if (entities) {
            auto container = tl::Ptr<tl::updates::TL_userUpdates>::create();
            container->organizationId = m_organizationId;
            container->updates.append(update);
            container->mentionedUserEntities = entities;
            m_server->pushUpdateTo(it.key(), container);
        } else {
            auto container = tl::Ptr<tl::updates::TL_userUpdatesShort>::create();
            container->organizationId = m_organizationId;
            container->update = update;
            m_server->pushUpdateTo(it.key(), container);
        }
    }
}

DevServer::Reply AccountDialogs::state(const DevServer::Call& call) const
{
    const qint32 account = m_accounts->accountOf(call);
    const qint32 organizationId = m_fixtures->received().last().organizationId;
    const qint32 elsewhere = m_unreadElsewhere ? m_unreadElsewhere(account, organizationId) : 0;
    if (!isOwn()) {
        tl::Ptr<tl::updates::TL_userState> answer = userState(0);
        answer->dialogsUnreadCount = elsewhere;
        return DevServer::Reply::result(answer);
    }
    tl::Ptr<tl::updates::TL_userState> answer = userState(seq(account));
    answer->dialogsUnreadCount = elsewhere;
    for (const qint32 other : partnersOf(account)) {
        answer->dialogsUnreadCount = answer->dialogsUnreadCount.value + unreadFor(account, other);
    }
    for (const qint32 chatId : groupChatsOf(account)) {
        answer->dialogsUnreadCount = answer->dialogsUnreadCount.value + unreadIn(chatId, account);
    }
    for (const qint64 group : m_anonymous->groupsOf(account)) {
        answer->dialogsUnreadCount = answer->dialogsUnreadCount.value + m_anonymous->unreadIn(group, account);
    }
    return DevServer::Reply::result(answer);
}

DevServer::Reply AccountDialogs::difference(const DevServer::Call& call) const
{
    const auto request = readRequest<tl::updates::TLPGetUserDifference>(call);
    const qint32 account = m_accounts->accountOf(call);
    const Stream stream = m_streams.value(account);
    if (!isOwn() || request.seq.value >= stream.seq) {
        return DevServer::Reply::result(tl::Ptr<tl::updates::TL_userDifferenceEmpty>::create());
    }
    auto answer = tl::Ptr<tl::updates::TL_userDifference>::create();
    for (auto it = stream.updates.upperBound(request.seq.value); it != stream.updates.cend(); ++it) {
        answer->updates.append(it.value().dynamicCast<tl::updates::TLUserUpdate>());
    }
    // A chat made meanwhile comes with its messages.
    auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    for (const qint32 chatId : groupChatsOf(account)) {
        entities->chats.append(groupChatFor(chatId, account));
    }
    for (const qint64 id : m_anonymous->groupsOf(account)) {
        const auto group = m_anonymous->entities(id, account);
        entities->anonChats.append(group->anonChats);
        entities->anonUsers.append(group->anonUsers);
    }
    answer->mentionedUserEntities = entities;
    answer->state = userState(stream.seq);
    return DevServer::Reply::result(answer);
}

void AccountDialogs::tellLink(const QString& what, const QString& path, const QString& token) const
{
    if (m_tellLink) {
        m_tellLink(what, QStringLiteral("corvani:///org/%1/%2/%3").arg(m_organizationId).arg(path, token));
    }
}

} // namespace cvd::devserver
