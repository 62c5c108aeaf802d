/*
 * Asks the server for places that match the text and hands them to the owner as plain values. The
 * base class holds query, limit and offset; createRequest reads them, and createCallback routes
 * the answer to onSearchResult or onSearchError.
 */
#include "search/locationsearcher.h"

#include "rpc/rpcresultcallback.h"
#include "search/logcategories.h"
#include "tl/generated/business.h"

namespace cvd::search {

namespace {

constexpr int LocationsLimit = 15;
constexpr int LocationsMinQueryLength = 1;

} // namespace

LocationSearcher::LocationSearcher(base::Context* context, ResultsCallback resultsCallback,
                                   std::function<void()> resetCallback)
    : AbstractSearcher(std::move(resetCallback), context, LocationsLimit, LocationsMinQueryLength)
    , m_resultsCallback(std::move(resultsCallback))
{}

tl::Ptr<tl::TLRequest> LocationSearcher::createRequest() const
{
    return tl::Ptr<tl::business::TLPSuggestLocation>::create(query(), limit(), offset());
}

QSharedPointer<rpc::RpcAbstractCallback> LocationSearcher::createCallback()
{
    using Callback = rpc::RpcResultCallback<LocationSearcher, void, tl::business::TLSuggestLocationResponse>;
    return QSharedPointer<Callback>::create(this, &LocationSearcher::onSearchResult,
                                            &LocationSearcher::onSearchError);
}

void LocationSearcher::onSearchResult(const tl::business::TLSuggestLocationResponse& answer)
{
    QList<Location> found;
    for (const tl::Ptr<tl::business::TLBusinessLocation>& location : answer.locations) {
        if (!location.isNull()) {
            found.append({location->city.toQString(), location->country.toQString()});
        }
    }
    // The page is counted by what the server sent, nulls included, so paging stays in step with
    // the server: 15 entries with one null deliver 14 places but count as 15. This comes before
    // the callback because hasMore() has to reflect the page just received.
    finishPage(qint32(answer.locations.size()), answer.moreAvailable);
    m_resultsCallback(found, hasMore());
}

void LocationSearcher::onSearchError(const Error& error)
{
    handleError(logcat::Locations, "TLPSuggestLocation", error);
}

} // namespace cvd::search
