/*
 * Serves the message calls of an organization's accounts and owns the helpers for groups,
 * channels, anonymous groups, drafts and profiles, among others. The constructor builds the
 * helpers and registers the handlers. A peer is tried as one of the shared kinds of chat first and
 * as a one-to-one dialog last; those dialogs live in m_dialogs, under one key for both sides. A
 * new one-to-one message runs from takeSent through send to store, which delivers it. state()
 * reports an account's current sequence number, and difference() sends the updates a client has
 * missed since its own.
 */
#include "devserver/dialogs/accountdialogs.h"
#include "devserver/dialogs/anonymousgroups.h"

#include "devserver/dialogs/accountchannels.h"
#include "devserver/dialogs/accountdrafts.h"
#include "devserver/dialogs/accountprofiles.h"
#include "devserver/dialogs/groupchatcreation.h"
#include "devserver/dialogs/groupchatroles.h"
#include "devserver/dialogs/messagechanges.h"
#include "devserver/dialogs/messagesreply.h"
#include "devserver/dialogs/sharedmediakinds.h"
#include "devserver/dialogs/shownmessage.h"
#include "devserver/files/sentmedia.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>

namespace cvd::devserver {

namespace {

// Sets seq alone; state() adds the unread count itself, while difference() sends the state without
// one.
tl::Ptr<tl::updates::TL_userState> userState(qint32 seq)
{
    auto state = tl::Ptr<tl::updates::TL_userState>::create();
    state->seq = seq;
    return state;
}

} // namespace

// Helpers take pointers to m_context, m_groups, m_drafts, m_channels and m_anonymous while they
// are built. Members are initialised in the order the class declares them, not in the order
// written here, so the declarations must keep a member ahead of those that use it.
AccountDialogs::AccountDialogs(DevServer* server, FixtureTable* fixtures, AccountBook* accounts,
                               qint32 organizationId)
    : m_fixtures(fixtures)
    , m_context(server, fixtures, accounts, organizationId)
    , m_groups(&m_context)
    , m_drafts(std::make_unique<AccountDrafts>(&m_context, places()))
    , m_channels(std::make_unique<AccountChannels>(&m_context, m_drafts.get()))
    , m_anonymous(std::make_unique<AnonymousGroups>(&m_context, m_drafts.get()))
    , m_profiles(std::make_unique<AccountProfiles>(&m_context, places(), &m_groups, m_channels.get(),
                                                   m_anonymous.get()))
    , m_roles(std::make_unique<GroupChatRoles>(&m_context, &m_groups, m_channels.get(), m_anonymous.get()))
    , m_creation(std::make_unique<GroupChatCreation>(&m_context, &m_groups))
    , m_changes(std::make_unique<MessageChanges>(&m_context, places()))
{
    m_context.checkAliasesWith(
        [this](const QString& alias, qint32 owner) { return m_profiles->aliasTaken(alias, owner); });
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
                            // Unknown and hidden ids are left out, so the answer can be shorter
                            // than the request.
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
        if (const GroupChats::Group* group =
                m_groups.find(call, request.peer.get(), &account, &other, true)) {
            return media(group->dialog, account, call, [this, chatId = other, account](qint32 id) {
                return m_groups.messageIn(chatId, account, id);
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
        // The first lookup that matches takes the read mark. A peer that none of them knows is
        // still answered with done().
        if (m_groups.find(call, request.peer.get(), &account, &other) != nullptr) {
            m_groups.readIn(other, account, request.maxId.value);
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

// Defined here because unique_ptr needs the complete type of what it deletes, and the helpers'
// headers are included above.
AccountDialogs::~AccountDialogs() = default;

namespace {

// takeSent is one template for both request types. These overloads give it the reply id, with 0
// for a plain message, which has none.
qint32 replyToOf(const tl::messages::TLPSendMessage&)
{
    return 0;
}

qint32 replyToOf(const tl::messages::TLPSendMessageReply& request)
{
    return request.replyToMsgId.value;
}

} // namespace

// Resolves the peer to at most one of four kinds of chat, a lookup running just when those before
// it found nothing. It then checks the reply target and the media, and posts last, so a refusal
// leaves no message behind. Without content no lookup runs and nothing is posted.
template <typename Request> DevServer::Reply AccountDialogs::takeSent(const DevServer::Call& call)
{
    const auto request = readRequest<Request>(call);
    const qint32 replyTo = replyToOf(request);
    qint32 account = 0;
    qint32 other = 0;
    qint64 anonymous = 0;
    AccountChannels::Channel* channel =
        request.content ? m_channels->find(call, request.peer.get(), &account, &other) : nullptr;
    // Only a channel's creator may post in it; find() has filled account with the caller.
    if (channel != nullptr && account != channel->creator) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    GroupChats::Group* group = request.content && channel == nullptr
                                   ? m_groups.find(call, request.peer.get(), &account, &other)
                                   : nullptr;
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
        dialog == nullptr && replyTo == 0 && account != 0 && other != account &&
        m_context.isMemberHere(other)) {
        // For a user peer the failed dialogOf has already set account and other. A reply opens no
        // dialog, as it would have nothing to point to, and is refused below. The second dialogOf
        // fetches the dialog just added.
        addDialog(account, other);
        dialog = dialogOf(call, request.peer.get(), &account, &other);
    }
    const StoredDialog* target = channel != nullptr          ? &channel->dialog
                                 : group != nullptr          ? &group->dialog
                                 : anonymousGroup != nullptr ? &anonymousGroup->dialog
                                                             : dialog;
    // A reply must point to a message stored in this very chat; a negative id or an unknown chat
    // is refused. 0 means no reply and skips the test.
    if (replyTo != 0 && (replyTo < 0 || target == nullptr || !target->messages.contains(replyTo))) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    const qint32 date = qint32(QDateTime::currentSecsSinceEpoch());
    tl::Ptr<tl::messages::TLRichText> written;
    tl::Ptr<tl::TLMessageMedia> media;
    if (auto* text = request.content ? request.content->asInputMessageContentText() : nullptr) {
        written = text->text;
    } else if (auto* withMedia = request.content ? request.content->asInputMessageContentMedia() : nullptr) {
        if (m_context.media() == nullptr) {
            return refused(tl::TL_errorBadRequestUnsupportedInputMedia::TypeId);
        }
        // keep() may refuse the media; its verdict is then passed on unchanged before anything is
        // posted.
        if (DevServer::Reply verdict = m_context.media()->keep(withMedia->media, date, &media);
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
        m_groups.post(other, account, text, request.randomId.value, media, replyTo);
    } else if (anonymousGroup != nullptr) {
        m_anonymous->post(anonymous, StoredMessage::written(account, 0, text, media, replyTo),
                          request.randomId.value);
    } else if (dialog != nullptr) {
        // Goes through send() and not straight to store(), so that a partner with an answer
        // function gets to reply.
        send(account, other, text, request.randomId.value, media, replyTo);
    }
    if (request.peer) {
        m_drafts->clear(call, *request.peer);
    }
    return done();
}

// Moves the reader's mark and tells both sides. A negative result from markRead ends it without an
// update. If the result is 3, the reader is sent 3 with the partner as peer, and the partner is
// sent 0 with the reader as peer; if it is 0, just the partner is told.
void AccountDialogs::read(qint32 account, qint32 other, qint32 maxId)
{
    const auto found = m_dialogs.find(pairOf(account, other));
    // The saved messages are never unread.
    if (found == m_dialogs.end() || account == other) {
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
        m_context.announceRead(account, writer, maxId, read);
    }
    m_context.announceRead(other, reader, maxId, 0);
}

// Both sides must reach the same dialog, so the smaller id comes first: pairOf(9, 5) and pairOf(5,
// 9) both give (5, 9).
AccountDialogs::Pair AccountDialogs::pairOf(qint32 account, qint32 other)
{
    return account < other ? Pair(account, other) : Pair(other, account);
}

// Call it for a pair without a dialog: on an existing one, insert would replace the stored
// messages with an empty dialog, and the partner lists would name each side twice.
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

// Returns null for a missing peer, when isOwn() is false, and for peers other than a user or the
// bookmarks; account and other then stay as they were. For a user without a dialog it returns null
// too but has set both, which takeSent builds on.
StoredDialog* AccountDialogs::dialogOf(const DevServer::Call& call, tl::TLInputPeer* peer, qint32* account,
                                       qint32* other)
{
    if (peer == nullptr || !m_context.isOwn()) {
        return nullptr;
    }
    if (peer->asInputPeerBookmarks() != nullptr) {
        *account = m_context.accountOf(call);
        *other = *account;
        // operator[] creates the saved messages on first use. They are not entered in the partner
        // lists here.
        return &m_dialogs[pairOf(*account, *account)];
    }
    const auto* user = peer->asInputPeerUser();
    if (user == nullptr) {
        return nullptr;
    }
    *account = m_context.accountOf(call);
    *other = user->userId.value;
    const auto found = m_dialogs.find(pairOf(*account, *other));
    return found != m_dialogs.end() ? &*found : nullptr;
}

qint32 AccountDialogs::send(qint32 from, qint32 to, const QString& text, qint64 randomId,
                            const tl::Ptr<tl::TLMessageMedia>& media, qint32 replyTo)
{
    ChatPlace place;
    // operator[] would create a missing dialog without the partner entries that addDialog makes,
    // so the dialog should be open already.
    place.dialog = &m_dialogs[pairOf(from, to)];
    place.account = from;
    place.other = to;
    const qint32 id = store(place, StoredMessage::written(from, to, text, media, replyTo), randomId);
    // The reply is sent from inside this call, through send() again, and so gets a higher id than
    // the message it answers. If from has a function too, the exchange goes on until one of them
    // returns an empty string, so at least one must do so at some point. An account doesn't answer
    // its own saved messages.
    if (const auto answer = m_answers.constFind(to); answer != m_answers.cend() && from != to) {
        if (const QString reply = (*answer)(from, text); !reply.isEmpty()) {
            send(to, from, reply);
        }
    }
    return id;
}

// There is one function per account: a second call replaces the first. send() calls it without a
// test, so it must not be an empty std::function. An empty string from it means no reply.
void AccountDialogs::answerAs(qint32 account, std::function<QString(qint32, const QString&)> answer)
{
    m_answers.insert(account, std::move(answer));
}

void AccountDialogs::announceBotStarted(qint32 account, qint32 botId)
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateBotStarted>::create();
    update->botId = botId;
    m_context.streams()->deliverNext(account, update);
}

// The recipient shown is the stored one, whoever is looking. The last argument follows the
// recipient's read mark for both sides, so the writer sees whether the partner has read the
// message: with the mark at 4, message 5 is unread and message 4 is read. id must exist in the
// dialog, as value() gives a default-built message otherwise.
tl::Ptr<tl::TLMessage> AccountDialogs::messageFor(qint32 account, qint32 id, const StoredDialog& dialog) const
{
    const StoredMessage& stored = dialog.messages.value(id);
    if (stored.to == stored.from) {
        return userMessage(stored, id, account, tl::Ptr<tl::TL_peerBookmarks>::create(), false);
    }
    auto to = tl::Ptr<tl::TL_peerUser>::create();
    to->userId = stored.to;
    return userMessage(stored, id, account, to, id > dialog.readMarks.value(stored.to));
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

// Counts what lies past the account's read mark and is addressed to it. With the mark at 4, ids 5
// and 7 from the partner and 6 its own, the result is 2.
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

// Finds the chat and hands answer its dialog, the caller's account, a function that builds a
// message by id for that account, and the entities to send along. That function refers to live
// data, so answer must use it before returning. An unknown peer gives an empty list, not an error.
DevServer::Reply AccountDialogs::answerIn(const DevServer::Call& call, tl::TLInputPeer* peer,
                                          const Answer& answer)
{
    qint32 account = 0;
    qint32 other = 0;
    if (const GroupChats::Group* group = m_groups.find(call, peer, &account, &other, true)) {
        return answer(
            group->dialog, account,
            [this, chatId = other, account](qint32 id) { return m_groups.messageIn(chatId, account, id); },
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

// Pages through the messages from offsetId, which isn't part of the page itself. With ids 1 to 10
// and offset 8, limit 3 gives 7, 6, 5 with more set, since 4 follows; limit -2 goes the other way
// and gives 10, 9 with more unset. Offset 0 with a positive limit starts at the newest.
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
            // Hidden messages are skipped before this test, so they take no room on the page. more
            // is set once another visible message turns up beyond a full page; with limit 0 that
            // is the first one met.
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
            // Widened before the minus sign: on 64-bit platforms even the lowest qint32 then
            // negates without overflow.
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

// Walks back from the offset like history(), but keeps just the messages of the media kind asked
// for. No kind, or a null one, gives an empty page.
DevServer::Reply
AccountDialogs::media(const StoredDialog& dialog, qint32 account, const DevServer::Call& call,
                      const std::function<tl::Ptr<tl::TLMessage>(qint32 id)>& messageOf) const
{
    const auto request = readRequest<tl::conversation::TLPGetMedia>(call);
    const QSet<qint32> hidden = dialog.hidden.value(account);
    const qint32 offsetId = request.offsetId.value;
    // A negative limit, which history() reads as a direction, counts as 0 here.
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
        // Tested after the kind has matched, so more means a further message of this kind: with
        // limit 2, the third match sets it.
        if (page.size() == limit) {
            more = true;
            break;
        }
        page.append(message);
    }
    return messagesReply(page, more, qint32(page.size()));
}

// Wraps the description of partner made for account. Null when there is none, in which case
// store() delivers the message without it.
tl::Ptr<tl::TL_mentionedUserEntities> AccountDialogs::introduce(qint32 account, qint32 partner) const
{
    tl::Ptr<tl::TLUser> user = m_context.describeUser(account, partner);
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
    m_context.streams()->deliverNext(account, update);
}

// When isOwn() is false, the answer has number 0 and the unread count from elsewhere alone.
// Otherwise dialogs, groups and anonymous groups are added to that count: 2 elsewhere, 3 in
// dialogs and 1 in a group give 6.
DevServer::Reply AccountDialogs::state(const DevServer::Call& call) const
{
    const qint32 account = m_context.accountOf(call);
    const qint32 organizationId = m_context.askedIn();
    const qint32 elsewhere = m_unreadElsewhere ? m_unreadElsewhere(account, organizationId) : 0;
    if (!m_context.isOwn()) {
        tl::Ptr<tl::updates::TL_userState> answer = userState(0);
        answer->dialogsUnreadCount = elsewhere;
        return DevServer::Reply::result(answer);
    }
    tl::Ptr<tl::updates::TL_userState> answer = userState(m_context.streams()->seq(account));
    answer->dialogsUnreadCount = elsewhere;
    for (const qint32 other : partnersOf(account)) {
        answer->dialogsUnreadCount = answer->dialogsUnreadCount.value + unreadFor(account, other);
    }
    for (const qint32 chatId : m_groups.chatsOf(account)) {
        answer->dialogsUnreadCount = answer->dialogsUnreadCount.value + m_groups.unreadIn(chatId, account);
    }
    for (const qint64 group : m_anonymous->groupsOf(account)) {
        answer->dialogsUnreadCount = answer->dialogsUnreadCount.value + m_anonymous->unreadIn(group, account);
    }
    return DevServer::Reply::result(answer);
}

DevServer::Reply AccountDialogs::difference(const DevServer::Call& call) const
{
    const auto request = readRequest<tl::updates::TLPGetUserDifference>(call);
    const qint32 account = m_context.accountOf(call);
    const qint32 seq = m_context.streams()->seq(account);
    // A caller at or past the current number has missed nothing. With the stream at 12, a caller
    // at 9 gets the updates after 9 and a state of 12, while a caller at 12 gets the empty
    // difference.
    if (!m_context.isOwn() || request.seq.value >= seq) {
        return DevServer::Reply::result(tl::Ptr<tl::updates::TL_userDifferenceEmpty>::create());
    }
    auto answer = tl::Ptr<tl::updates::TL_userDifference>::create();
    for (const auto& update : m_context.streams()->updatesAfter(account, request.seq.value)) {
        answer->updates.append(update);
    }
    // A chat made meanwhile comes with its messages.
    auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    // Sends the caller's whole list of groups, without working out which of them are new.
    for (const qint32 chatId : m_groups.chatsOf(account)) {
        entities->chats.append(m_groups.chatFor(chatId, account));
    }
    for (const qint64 id : m_anonymous->groupsOf(account)) {
        const auto group = m_anonymous->entities(id, account);
        entities->anonChats.append(group->anonChats);
        entities->anonUsers.append(group->anonUsers);
    }
    answer->mentionedUserEntities = entities;
    answer->state = userState(seq);
    return DevServer::Reply::result(answer);
}

} // namespace cvd::devserver
