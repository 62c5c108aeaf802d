/*
 * Answers requests for a chat's history, its media and single messages from an in-memory map of
 * messages by chat key and id. The constructor registers a handler for each request type, and
 * these share one path: turn the peer into a key, write the request as an event text, ask fault
 * whether it should fail, and only then look up messages. Both paged lookups walk the id-ordered
 * map from the offset, which is itself left out, and note whether anything remained once the page
 * was full.
 */
#include "devserver/dialogs/historystore.h"

#include "devserver/dialogs/messagesreply.h"
#include "devserver/dialogs/sharedmediakinds.h"
#include "devserver/readrequest.h"

#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

namespace {

QString typeName(const tl::conversation::TLInputMediaType& type)
{
    // Pads the type id to eight hex digits, so an id of 0xabcd is written as 0x0000abcd and event
    // texts keep one width.
    return QStringLiteral("0x%1").arg(type.typeId(), 8, 16, QLatin1Char('0'));
}

} // namespace

HistoryStore::HistoryStore(FixtureTable* fixtures)
{
    // The handlers capture this, so the store has to stay alive, at the same address, as long as
    // the table may call them.
    fixtures->setHandler(tl::messages::TLPGetHistory::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPGetHistory>(call);
        const QString chat = request.peer ? chatKey(*request.peer) : QString();
        // The first page of 20 from user 5 is written as "history user 5 0 20".
        const QString event =
            QStringLiteral("history %1 %2 %3").arg(chat).arg(request.offsetId.value).arg(request.limit.value);
        // Called once per request and before the lookup: the call both records the event and takes
        // a pending fault, so a second call would log the request twice.
        if (DevServer::Reply failed = fault(chat, event); failed.kind == DevServer::Reply::Error) {
            return failed;
        }
        return history(chat, request.offsetId.value, request.limit.value);
    });
    fixtures->setHandler(tl::conversation::TLPGetMedia::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::conversation::TLPGetMedia>(call);
        const QString chat = request.peer ? chatKey(*request.peer) : QString();
        // The client asks for one kind at a time; an empty list finds nothing.
        static const tl::conversation::TL_inputMediaTypeVideo none;
        const tl::conversation::TLInputMediaType& type =
            !request.mediaTypes.isEmpty() && request.mediaTypes.first()
                ? *request.mediaTypes.first()
                : static_cast<const tl::conversation::TLInputMediaType&>(none);
        // The two texts go in with one call, filling the first two places; the numbers then take
        // the lowest places left, offset before limit.
        const QString event = QStringLiteral("media %1 %2 %3 %4")
                                  .arg(chat, typeName(type))
                                  .arg(request.offsetId.value)
                                  .arg(request.limit.value);
        if (DevServer::Reply failed = fault(chat, event); failed.kind == DevServer::Reply::Error) {
            return failed;
        }
        return media(chat, type, request.offsetId.value, request.limit.value);
    });
    setChangeHandlers(fixtures);
    fixtures->setHandler(tl::messages::TLPGetMessages::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPGetMessages>(call);
        const QString chat = request.peer ? chatKey(*request.peer) : QString();
        QStringList ids;
        for (const auto& id : request.messages) {
            ids.append(QString::number(id.value));
        }
        const QString event = QStringLiteral("messages %1 %2").arg(chat, ids.join(QLatin1Char(',')));
        if (DevServer::Reply failed = fault(chat, event); failed.kind == DevServer::Reply::Error) {
            return failed;
        }
        QList<tl::Ptr<tl::TLMessage>> asked;
        // A chat without messages gives an empty map here and is not added to the store by being
        // asked for.
        const auto& messages = m_chats.value(chat);
        for (const auto& id : request.messages) {
            // Ids not held are skipped without an error, and the answer follows the order of the
            // request: with 3 and 7 held, asking for 7, 99, 3 answers 7, 3.
            if (const auto found = messages.find(id.value); found != messages.end()) {
                asked.append(*found);
            }
        }
        return messagesReply(asked);
    });
}

QString HistoryStore::chatKey(const tl::TLInputPeer& peer)
{
    // The type id decides the cast, so each case must cast to the type it names. The word before
    // the number keeps chat 5 and user 5 apart, as ids of different kinds may be equal.
    switch (peer.typeId()) {
    case tl::TL_inputPeerChat::TypeId:
        return QStringLiteral("chat %1").arg(static_cast<const tl::TL_inputPeerChat&>(peer).chatId.value);
    case tl::TL_inputPeerUser::TypeId:
        return QStringLiteral("user %1").arg(static_cast<const tl::TL_inputPeerUser&>(peer).userId.value);
    case tl::TL_inputPeerChannel::TypeId:
        return QStringLiteral("channel %1")
            .arg(static_cast<const tl::TL_inputPeerChannel&>(peer).channelId.value);
    case tl::TL_inputPeerAnonymousChat::TypeId:
        return QStringLiteral("anonymous %1")
            .arg(static_cast<const tl::TL_inputPeerAnonymousChat&>(peer).anonChatId.value);
    case tl::TL_inputPeerBookmarks::TypeId:
        return QStringLiteral("bookmarks");
    default:
        // Peers of other kinds share the empty key, the same one the handlers use for a request
        // without a peer.
        return QString();
    }
}

void HistoryStore::add(const QString& chat, const tl::Ptr<tl::TLMessage>& message)
{
    // A message with an id already held replaces the earlier one. The pointer must not be null,
    // since its id is read here.
    m_chats[chat].insert(message->id.value, message);
}

void HistoryStore::fail(const QString& chat, qint32 errorCode, int times)
{
    m_faults.set(chat, errorCode, times);
}

DevServer::Reply HistoryStore::fault(const QString& chat, const QString& event)
{
    // Passes the event list along so that the outcome is recorded together with the request,
    // failed or not.
    return m_faults.take(chat, event, m_events);
}

DevServer::Reply HistoryStore::media(const QString& chat, const tl::conversation::TLInputMediaType& type,
                                     qint32 offsetId, qint32 limit)
{
    const QMap<qint32, tl::Ptr<tl::TLMessage>> messages = m_chats.value(chat);
    QList<tl::Ptr<tl::TLMessage>> page;
    bool more = false;
    // lowerBound finds the first id not below the offset and the loop steps back before reading,
    // so the offset need not be held: with ids 2, 5 and 8, offsets 7 and 8 both start at 5. Offset
    // 0 starts from the newest.
    auto it = offsetId > 0 ? messages.lowerBound(offsetId) : messages.end();
    while (it != messages.begin()) {
        --it;
        if (!isMediaOfType(mediaOf(**it).get(), type)) {
            continue;
        }
        // Checked after the kind filter, so more is set only by a further message of the same
        // kind; older messages of other kinds do not count as a next page.
        if (page.size() == limit) {
            more = true;
            break;
        }
        page.append(*it);
    }
    // The last argument is the size of this page, where history passes the number of all messages
    // held for the chat.
    return messagesReply(page, more, qint32(page.size()));
}

DevServer::Reply HistoryStore::history(const QString& chat, qint32 offsetId, qint32 limit)
{
    // The copy shares its data with the store and is const, so walking it does not make Qt
    // duplicate the map.
    const QMap<qint32, tl::Ptr<tl::TLMessage>> messages = m_chats.value(chat);
    QList<tl::Ptr<tl::TLMessage>> slice;
    bool more = false;
    if (limit >= 0) {
        // Older than the offset, newest first.
        auto it = offsetId > 0 ? messages.lowerBound(offsetId) : messages.end();
        while (it != messages.begin()) {
            --it;
            // Tested before appending, so a message beyond the full page sets more without
            // entering it. A limit of 0 therefore answers no messages, with more set if any older
            // one exists.
            if (slice.size() == limit) {
                more = true;
                break;
            }
            slice.append(*it);
        }
    } else {
        // Newer than the offset, gathered oldest first and answered newest first.
        for (auto it = messages.upperBound(offsetId); it != messages.end(); ++it) {
            // Widened before the sign is turned, because negating the smallest qint32 would
            // overflow. With ids 1 to 5, offset 2 and limit -2, the loop takes 3 and 4, stops at 5
            // with more set, and answers 4, 3: the messages nearest the offset, not the newest of
            // the chat.
            if (slice.size() == -qsizetype(limit)) {
                more = true;
                break;
            }
            slice.prepend(*it);
        }
    }
    return messagesReply(slice, more, qint32(messages.size()));
}

} // namespace cvd::devserver
