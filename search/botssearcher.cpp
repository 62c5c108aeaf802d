#include "search/botssearcher.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "rpc/rpcresultcallback.h"
#include "search/existingchat.h"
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

QSharedPointer<tl::TLRequest> BotsSearcher::createRequest() const
{
    return QSharedPointer<tl::bot::TLPSearchBots>::create(query(), limit(), offset());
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
    base::ContextModel& model = *context->model();
    QList<const base::CVUser*> found;
    setConverting(true);
    for (const QSharedPointer<tl::TLUser>& object : answer.bots) {
        if (object.isNull() || object->asUserBot() == nullptr) {
            continue;
        }
        const base::CVUser* bot = model.addUser(object, true);
        if (bot != nullptr && !(m_excludeExistingChats && hasExistingChat(model, *bot))) {
            found.append(bot);
        }
    }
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
