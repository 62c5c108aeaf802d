/*
 * Searches users by text and delivers them as objects of the context's model. The text is trimmed
 * before the base class takes it over, and an answer is registered and filtered by
 * registerFoundUsers before the page is finished and the owner called.
 */
#include "search/userssearcher.h"

#include "base/context/context.h"
#include "rpc/rpcresultcallback.h"
#include "search/foundusers.h"
#include "search/logcategories.h"
#include "tl/generated/search.h"
#include "tl/generated/tl.h"

namespace cvd::search {

namespace {

constexpr int UsersLimit = 5;
constexpr int UsersMinQueryLength = 1;

} // namespace

UsersSearcher::UsersSearcher(base::Context* context, ResultsCallback resultsCallback,
                             std::function<void()> resetCallback, bool excludeExistingChats)
    : AbstractSearcher(std::move(resetCallback), context, UsersLimit, UsersMinQueryLength)
    , m_resultsCallback(std::move(resultsCallback))
    , m_excludeExistingChats(excludeExistingChats)
{}

void UsersSearcher::search(const QString& text)
{
    // Only the first at sign goes: "@@ann" is searched as "@ann", and a lone "@" becomes an empty
    // text, which is shorter than the minimum query length of 1.
    AbstractSearcher::search(text.startsWith(QLatin1Char('@')) ? text.mid(1) : text);
}

tl::Ptr<tl::TLRequest> UsersSearcher::createRequest() const
{
    return tl::Ptr<tl::search::TLPSearchUsers>::create(query(), limit(), offset());
}

QSharedPointer<rpc::RpcAbstractCallback> UsersSearcher::createCallback()
{
    using Callback = rpc::RpcResultCallback<UsersSearcher, void, tl::search::TLSearchUsersResponse>;
    return QSharedPointer<Callback>::create(this, &UsersSearcher::onSearchResult,
                                            &UsersSearcher::onSearchError);
}

void UsersSearcher::onSearchResult(const tl::search::TLSearchUsersResponse& answer)
{
    base::Context* context = this->context();
    // The users are registered in the context's model, so without a context the answer is dropped
    // and the owner is not called.
    if (context == nullptr) {
        return;
    }
    setConverting(true);
    const QList<const base::CVUser*> found =
        registerFoundUsers(*context->model(), answer.users, FoundKinds::UsersAndBots, m_excludeExistingChats);
    setConverting(false);
    // Takes the size of the answer, not of the filtered list: 5 users of whom 4 are filtered out
    // deliver 1 but count as 5.
    finishPage(qint32(answer.users.size()), answer.moreAvailable);
    m_resultsCallback(found, hasMore());
}

void UsersSearcher::onSearchError(const Error& error)
{
    handleError(logcat::Users, "TLPSearchUsers", error);
}

} // namespace cvd::search
