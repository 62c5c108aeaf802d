#pragma once

#include "search/abstractsearcher.h"
#include "tl/core/tlptr.h"

#include <QList>

namespace tl::search {
class TLSearchScheduledMeetingsResponse;
}

namespace cvd::base::meetings {
class ScheduledMeeting;
}

namespace cvd::search {

// The scheduled meetings of a context the server finds, ten a page. The meetings found are
// registered in the context's registry and delivered as its objects.
class MeetingsSearcher : public AbstractSearcher
{
public:
    using ResultsCallback =
        std::function<void(const QList<base::meetings::ScheduledMeeting*>&, bool hasMore)>;

    MeetingsSearcher(base::Context* context, ResultsCallback resultsCallback,
                     std::function<void()> resetCallback);

protected:
    tl::Ptr<tl::TLRequest> createRequest() const override;
    QSharedPointer<rpc::RpcAbstractCallback> createCallback() override;

private:
    void onSearchResult(const tl::search::TLSearchScheduledMeetingsResponse& answer);
    void onSearchError(const Error& error);

    ResultsCallback m_resultsCallback;
};

} // namespace cvd::search
