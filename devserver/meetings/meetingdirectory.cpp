/*
 * Answers meeting searches out of a paged list that also keeps the faults and the record of
 * requests. The handler asks for a fault first and builds a page only when there is none.
 */
#include "devserver/meetings/meetingdirectory.h"

#include "devserver/readrequest.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/search.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

// Starts with an empty object instead of null, so answers carry a peers field even if setPeers()
// is never called.
MeetingDirectory::MeetingDirectory(FixtureTable* fixtures)
    : m_peers(tl::Ptr<tl::TL_mentionedUserEntities>::create())
{
    fixtures->setHandler(tl::search::TLPSearchScheduledMeetings::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::search::TLPSearchScheduledMeetings>(call);
        const QString query = request.query.toQString();
        if (DevServer::Reply fault = m_meetings.takeSearch(query, request.offset.value, request.limit.value);
            fault.kind == DevServer::Reply::Error) {
            return fault;
        }
        const auto page = m_meetings.page(query, request.offset.value, request.limit.value);
        auto response = tl::Ptr<tl::search::TL_searchScheduledMeetingsResponse>::create();
        response->meetings.append(page.items);
        response->mentionedUserEntities = m_peers;
        // The count of hits comes from the search, not from the number of meetings on this page,
        // so a client can tell that more follow.
        response->totalHits = page.total;
        return DevServer::Reply::result(response);
    });
}

} // namespace cvd::devserver
