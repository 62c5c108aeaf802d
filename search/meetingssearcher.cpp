/*
 * Searches scheduled meetings page by page and delivers them as objects of the context's model. An
 * answer is worked through in a fixed order: the users it mentions go into the model first, then
 * the meetings, and only then is the page finished and the owner called.
 */
#include "search/meetingssearcher.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "rpc/rpcresultcallback.h"
#include "search/logcategories.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/search.h"
#include "tl/generated/tl.h"

namespace cvd::search {

namespace {

constexpr int MeetingsLimit = 10;
constexpr int MeetingsMinQueryLength = 1;

} // namespace

MeetingsSearcher::MeetingsSearcher(base::Context* context, ResultsCallback resultsCallback,
                                   std::function<void()> resetCallback)
    : AbstractSearcher(std::move(resetCallback), context, MeetingsLimit, MeetingsMinQueryLength)
    , m_resultsCallback(std::move(resultsCallback))
{}

tl::Ptr<tl::TLRequest> MeetingsSearcher::createRequest() const
{
    return tl::Ptr<tl::search::TLPSearchScheduledMeetings>::create(query(), limit(), offset());
}

QSharedPointer<rpc::RpcAbstractCallback> MeetingsSearcher::createCallback()
{
    using Callback =
        rpc::RpcResultCallback<MeetingsSearcher, void, tl::search::TLSearchScheduledMeetingsResponse>;
    return QSharedPointer<Callback>::create(this, &MeetingsSearcher::onSearchResult,
                                            &MeetingsSearcher::onSearchError);
}

void MeetingsSearcher::onSearchResult(const tl::search::TLSearchScheduledMeetingsResponse& answer)
{
    base::Context* context = this->context();
    // Without a context there is no model to register in, so the answer is dropped: the page is
    // not finished and the owner is not called.
    if (context == nullptr) {
        return;
    }
    base::ContextModel& model = *context->model();
    if (const auto* entities =
            dynamic_cast<const tl::TL_mentionedUserEntities*>(answer.mentionedUserEntities.get())) {
        model.addPeers(*entities);
    }
    QList<base::meetings::ScheduledMeeting*> found;
    // Covers just the loop that registers meetings. The loop must not return early, or the flag
    // would stay set.
    setConverting(true);
    for (const auto& object : answer.meetings) {
        if (object.isNull()) {
            continue;
        }
        if (base::meetings::ScheduledMeeting* meeting = model.addScheduledMeeting(*object, false)) {
            found.append(meeting);
        }
    }
    setConverting(false);
    const qint32 received = qint32(answer.meetings.size());
    // This answer carries a total, so whether more follows is worked out here. With offset 10, 10
    // received and 23 hits, 20 < 23 leaves more; with offset 20 and 3 received, 23 < 23 ends the
    // search. Null entries count as received.
    finishPage(received, offset() + received < answer.totalHits.value);
    m_resultsCallback(found, hasMore());
}

void MeetingsSearcher::onSearchError(const Error& error)
{
    handleError(logcat::Meetings, "TLPSearchMeetings", error);
}

} // namespace cvd::search
