/*
 * Answers the people search and the bots search from two independent lists, so entries and planned
 * faults of one never affect the other. Both handlers follow the same path: take the search, stop
 * if that yields a fault, otherwise read the page and wrap it in a reply.
 */
#include "devserver/accounts/userdirectory.h"

#include "devserver/readrequest.h"
#include "tl/generated/bot.h"
#include "tl/generated/search.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

// Both handlers capture this, so the directory must outlive their use by the table.
UserDirectory::UserDirectory(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::search::TLPSearchUsers::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::search::TLPSearchUsers>(call);
        // Taking the search comes before reading the page, so a planned fault ends the call with
        // no results. A reply of another kind than Error means the search goes on.
        if (DevServer::Reply fault =
                m_users.takeSearch(request.query.toQString(), request.offset.value, request.limit.value);
            fault.kind == DevServer::Reply::Error) {
            return fault;
        }
        const auto page = m_users.page(request.query.toQString(), request.offset.value, request.limit.value);
        auto response = tl::Ptr<tl::search::TL_searchUsersResponse>::create();
        response->users.append(page.items);
        response->moreAvailable = page.more;
        return DevServer::Reply::result(response);
    });
    fixtures->setHandler(tl::bot::TLPSearchBots::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::bot::TLPSearchBots>(call);
        if (DevServer::Reply fault =
                m_bots.takeSearch(request.query.toQString(), request.offset.value, request.limit.value);
            fault.kind == DevServer::Reply::Error) {
            return fault;
        }
        const auto page = m_bots.page(request.query.toQString(), request.offset.value, request.limit.value);
        auto response = tl::Ptr<tl::bot::TL_searchBotsResponse>::create();
        response->bots.append(page.items);
        // This is the page's total, not the number of bots in this reply.
        response->totalHits = page.total;
        return DevServer::Reply::result(response);
    });
}

} // namespace cvd::devserver
