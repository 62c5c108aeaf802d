#pragma once

#include "search/abstractsearcher.h"
#include "search/businesssearchfilter.h"
#include "tl/core/tlptr.h"

#include <QList>

namespace tl::business {
class TLSearchBusinessesResponse;
}

namespace cvd::base {
class CVBusinessCard;
}

namespace cvd::search {

// Business profiles found by their text and an optional filter, ten a page. With a filter set
// the text may be empty, so a filter alone searches.
class BusinessesSearcher : public AbstractSearcher
{
public:
    using ResultsCallback =
        std::function<void(const QList<QSharedPointer<base::CVBusinessCard>>&, bool hasMore)>;

    BusinessesSearcher(base::Context* context, ResultsCallback resultsCallback,
                       std::function<void()> resetCallback);

    // Another filter resets the search; the owner then searches its current text again, which
    // restarts even when the text is unchanged.
    void setFilter(const BusinessSearchFilter& filter);
    const BusinessSearchFilter& filter() const { return m_filter; }

protected:
    tl::Ptr<tl::TLRequest> createRequest() const override;
    QSharedPointer<rpc::RpcAbstractCallback> createCallback() override;

private:
    void onSearchResult(const tl::business::TLSearchBusinessesResponse& answer);
    void onSearchError(const Error& error);

    ResultsCallback m_resultsCallback;
    BusinessSearchFilter m_filter;
};

} // namespace cvd::search
