/*
 * Declares a paged search whose results are delivered by value, so the owner may keep them without
 * regard to the searcher or a context.
 */
#pragma once

#include "search/abstractsearcher.h"
#include "search/location.h"
#include "tl/core/tlptr.h"

#include <QList>

namespace tl::business {
class TLSuggestLocationResponse;
}

namespace cvd::search {

// Places for the location of a business search, fifteen a page.
class LocationSearcher : public AbstractSearcher
{
public:
    using ResultsCallback = std::function<void(const QList<Location>&, bool hasMore)>;

    LocationSearcher(base::Context* context, ResultsCallback resultsCallback,
                     std::function<void()> resetCallback);

protected:
    tl::Ptr<tl::TLRequest> createRequest() const override;
    QSharedPointer<rpc::RpcAbstractCallback> createCallback() override;

private:
    void onSearchResult(const tl::business::TLSuggestLocationResponse& answer);
    void onSearchError(const Error& error);

    // Called for each answer that arrives, even when it holds no places, so the owner has to
    // accept an empty list.
    ResultsCallback m_resultsCallback;
};

} // namespace cvd::search
