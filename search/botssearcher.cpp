#include "search/botssearcher.h"

#include "base/context/context.h"
#include "rpc/rpcresultcallback.h"
#include "search/foundusers.h"
#include "search/logcategories.h"
#include "tl/generated/bot.h"
#include "tl/generated/tl.h"

namespace cvd::search {

namespace {

constexpr int BotsLimit = 5;
constexpr int BotsMinQueryLength = 1;

} // namespace

BotsSearcher::BotsSearcher(base::Context* context, ResultsCallback resultsCallback,
                           std::function<void()> resetCallback, bool excludeExistingChats)
    : AbstractSearcher(std::move(resetCallback), context, BotsLimit, BotsMinQueryLength)
    , m_resultsCallback(std::move(resultsCallback))
    , m_excludeExistingChats(excludeExistingChats)
{}

void BotsSearcher::search(const QString& text)
{
    AbstractSearcher::search(text.startsWith(QLatin1Char('@')) ? text.mid(1) : text);
}

tl::Ptr<tl::TLRequest> BotsSearcher::createRequest() const
{
    return tl::Ptr<tl::bot::TLPSearchBots>::create(query(), limit(), offset());
}

QSharedPointer<rpc::RpcAbstractCallback> BotsSearcher::createCallback()
{
    using Callback = rpc::RpcResultCallback<BotsSearcher, void, tl::bot::TLSearchBotsResponse>;
    return QSharedPointer<Callback>::create(this, &BotsSearcher::onSearchResult,
                                            &BotsSearcher::onSearchError);
}

void BotsSearcher::onSearchResult(const tl::bot::TLSearchBotsResponse& answer)
{
    base::Context* context = this->context();
    if (context == nullptr) {
        return;
    }
    setConverting(true);
    const QList<const base::CVUser*> found =
        registerFoundUsers(*context->model(), answer.bots, FoundKinds::BotsOnly, m_excludeExistingChats);
    setConverting(false);
    const qint32 received = qint32(answer.bots.size());
    finishPage(received, offset() + received < answer.totalHits.value);
    m_resultsCallback(found, hasMore());
}

void BotsSearcher::onSearchError(const Error& error)
{
    handleError(logcat::Bots, "TLPSearchBots", error);
}

} // namespace cvd::search
