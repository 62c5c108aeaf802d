/*
 * Builds the request for one page of a message search across chats. The scope is fixed at
 * construction and turned into dialog filters for each request, while the text, page size and
 * offset come from the base class.
 */
#include "search/globalmessagessearcher.h"

#include "base/objects/dialogfilters.h"
#include "tl/generated/search.h"

namespace cvd::search {

GlobalMessagesSearcher::GlobalMessagesSearcher(base::Context* context, int scope,
                                               ResultsCallback resultsCallback,
                                               std::function<void()> resetCallback)
    : AbstractMessagesSearcher(context, std::move(resultsCallback), std::move(resetCallback))
    , m_scope(scope)
{}

tl::Ptr<tl::TLRequest> GlobalMessagesSearcher::createRequest() const
{
    return tl::Ptr<tl::search::TLPSearchMessages>::create(query(), limit(), offset(),
                                                          base::searchMessagesFilters(m_scope));
}

} // namespace cvd::search
