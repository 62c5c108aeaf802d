/*
 * Serves the search of all chats and the search of one chat from the same paged list. Each handler
 * decodes its request, builds an event line, passes it to the list's take and returns at once if
 * that gives an error; otherwise it asks for a page and wraps it with the shared peers. Only the
 * search of one chat narrows the list, by comparing chat keys.
 */
#include "devserver/dialogs/messageindex.h"

#include "devserver/dialogs/historystore.h"
#include "devserver/readrequest.h"
#include "tl/generated/search.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

namespace {

// Maps by type id alone, so a filter's own fields never reach the event line.
QString filterName(quint32 typeId)
{
    switch (typeId) {
    case tl::search::TL_searchMessagesFilterDialogs::TypeId:
        return QStringLiteral("dialogs");
    case tl::search::TL_searchMessagesFilterRegularChats::TypeId:
        return QStringLiteral("regular");
    case tl::search::TL_searchMessagesFilterChannels::TypeId:
        return QStringLiteral("channels");
    case tl::search::TL_searchMessagesFilterAnonymousChats::TypeId:
        return QStringLiteral("anonymous");
    default:
        // A filter without a name here is still told apart in the events: type id 0x1a2b becomes
        // 0x00001a2b.
        return QStringLiteral("0x%1").arg(typeId, 8, 16, QLatin1Char('0'));
    }
}

} // namespace

// The peers start as an empty object, so answers given before setPeers still carry one. Both
// handlers capture this, so the index must outlive their use.
MessageIndex::MessageIndex(FixtureTable* fixtures)
    : m_peers(tl::Ptr<tl::TL_mentionedUserEntities>::create())
{
    fixtures->setHandler(tl::search::TLPSearchMessages::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::search::TLPSearchMessages>(call);
        QStringList filters;
        for (const tl::Ptr<tl::search::TLSearchMessagesFilter>& filter : request.filters) {
            filters.append(filter ? filterName(filter->typeId()) : QStringLiteral("null"));
        }
        const QString query = request.query.toQString();
        const QString event = QStringLiteral("all %1 %2 %3 %4")
                                  .arg(query)
                                  .arg(request.offset.value)
                                  .arg(request.limit.value)
                                  .arg(filters.join(QLatin1Char(',')));
        // Must come before the page is built: a planned fault replaces the whole answer.
        if (DevServer::Reply fault = m_messages.take(event); fault.kind == DevServer::Reply::Error) {
            return fault;
        }
        return answer(m_messages.page(query, request.offset.value, request.limit.value));
    });
    fixtures->setHandler(
        tl::search::TLPSearchConversationMessages::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::search::TLPSearchConversationMessages>(call);
            // A request without a peer has an empty key and finds only entries listed under an
            // empty chat.
            const QString chat = request.peer ? HistoryStore::chatKey(*request.peer) : QString();
            const QString query = request.query.toQString();
            const QString event = QStringLiteral("chat %1 %2 %3 %4")
                                      .arg(chat, query)
                                      .arg(request.offset.value)
                                      .arg(request.limit.value);
            if (DevServer::Reply fault = m_messages.take(event); fault.kind == DevServer::Reply::Error) {
                return fault;
            }
            return answer(m_messages.page(query, request.offset.value, request.limit.value,
                                          [&chat](const Entry& entry) { return entry.chat == chat; }));
        });
}

DevServer::Reply MessageIndex::answer(const PagedSearch<Entry>::Page& page) const
{
    auto response = tl::Ptr<tl::search::TL_foundMessages>::create();
    for (const Entry& entry : page.items) {
        response->messages.append(entry.message);
    }
    response->mentionedUserEntities = m_peers;
    // The hits of the whole search, not the size of this page, which may be smaller.
    response->totalHits = page.total;
    return DevServer::Reply::result(response);
}

} // namespace cvd::devserver
