#include "search/businessessearcher.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvbusinesscard.h"
#include "rpc/rpcresultcallback.h"
#include "search/logcategories.h"
#include "tl/generated/business.h"
#include "tl/generated/tl.h"

namespace cvd::search {

namespace {

constexpr int BusinessesLimit = 10;
constexpr int BusinessesMinQueryLength = 1;

} // namespace

BusinessesSearcher::BusinessesSearcher(base::Context* context, ResultsCallback resultsCallback,
                                       std::function<void()> resetCallback)
    : AbstractSearcher(std::move(resetCallback), context, BusinessesLimit, BusinessesMinQueryLength)
    , m_resultsCallback(std::move(resultsCallback))
{}

void BusinessesSearcher::setFilter(const BusinessSearchFilter& filter)
{
    if (filter == m_filter) {
        return;
    }
    m_filter = filter;
    setMinQueryLength(m_filter.isEmpty() ? BusinessesMinQueryLength : 0);
    forceNextSearch();
    reset();
}

tl::Ptr<tl::TLRequest> BusinessesSearcher::createRequest() const
{
    if (m_filter.isEmpty()) {
        return tl::Ptr<tl::business::TLPSearchBusinesses>::create(query(), limit(), offset());
    }
    tl::core::TLTypeBoxed<tl::core::TLvector<tl::core::TLlong>> categories;
    if (m_filter.categoryId != 0) {
        categories.append(m_filter.categoryId);
    }
    return tl::Ptr<tl::business::TLPSearchBusinessesAdvanced>::create(
        query(), categories, m_filter.location, m_filter.availableNow, limit(), offset());
}

QSharedPointer<rpc::RpcAbstractCallback> BusinessesSearcher::createCallback()
{
    using Callback =
        rpc::RpcResultCallback<BusinessesSearcher, void, tl::business::TLSearchBusinessesResponse>;
    return QSharedPointer<Callback>::create(this, &BusinessesSearcher::onSearchResult,
                                            &BusinessesSearcher::onSearchError);
}

void BusinessesSearcher::onSearchResult(const tl::business::TLSearchBusinessesResponse& answer)
{
    base::Context* context = this->context();
    if (context == nullptr) {
        return;
    }
    base::ContextModel& model = *context->model();
    QList<QSharedPointer<base::CVBusinessCard>> found;
    setConverting(true);
    model.addUsers(answer.users, true);
    for (const tl::Ptr<tl::business::TLBusinessCard>& object : answer.cards) {
        tl::business::TL_businessCard* card = object.isNull() ? nullptr : object->asBusinessCard();
        if (card == nullptr) {
            continue;
        }
        if (QSharedPointer<base::CVBusinessCard> business = base::CVBusinessCard::fromTL(*card, &model)) {
            found.append(business);
        }
    }
    setConverting(false);
    finishPage(qint32(answer.cards.size()), answer.moreAvailable);
    m_resultsCallback(found, hasMore());
}

void BusinessesSearcher::onSearchError(const Error& error)
{
    handleError(logcat::Businesses, "BusinessesSearcher error:", error);
}

} // namespace cvd::search
