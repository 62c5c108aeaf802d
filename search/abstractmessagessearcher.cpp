#include "search/abstractmessagessearcher.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/historymessage.h"
#include "rpc/rpcresultcallback.h"
#include "search/logcategories.h"
#include "tl/generated/search.h"
#include "tl/generated/tl.h"

namespace cvd::search {

namespace {

constexpr int MessagesLimit = 10;
constexpr int MessagesMinQueryLength = 1;

bool isDelivered(tl::TLMessage& message)
{
    return message.asMessage() != nullptr || message.asMessageReply() != nullptr ||
           message.asMessageForwarded() != nullptr || message.asMessageService() != nullptr;
}

} // namespace

AbstractMessagesSearcher::AbstractMessagesSearcher(base::Context* context, ResultsCallback resultsCallback,
                                                   std::function<void()> resetCallback)
    : AbstractSearcher(std::move(resetCallback), context, MessagesLimit, MessagesMinQueryLength)
    , m_resultsCallback(std::move(resultsCallback))
{}

void AbstractMessagesSearcher::reset()
{
    m_totalHits = 0;
    AbstractSearcher::reset();
}

QSharedPointer<rpc::RpcAbstractCallback> AbstractMessagesSearcher::createCallback()
{
    using Callback = rpc::RpcResultCallback<AbstractMessagesSearcher, void, tl::search::TLFoundMessages>;
    return QSharedPointer<Callback>::create(this, &AbstractMessagesSearcher::onSearchResult,
                                            &AbstractMessagesSearcher::onSearchError);
}

void AbstractMessagesSearcher::onSearchResult(const tl::search::TLFoundMessages& answer)
{
    base::Context* context = this->context();
    if (context == nullptr) {
        return;
    }
    base::ContextModel& model = *context->model();
    QList<const base::HistoryMessage*> found;
    setConverting(true);
    if (answer.mentionedUserEntities && answer.mentionedUserEntities->asMentionedUserEntities() != nullptr) {
        model.addPeers(*answer.mentionedUserEntities->asMentionedUserEntities());
    }
    for (const tl::Ptr<tl::TLMessage>& object : answer.messages) {
        if (object.isNull() || !isDelivered(*object)) {
            continue;
        }
        if (const base::HistoryMessage* message = model.addMessage(object, true)) {
            found.append(message);
        }
    }
    setConverting(false);
    const qint32 received = qint32(answer.messages.size());
    finishPage(received, offset() + received < answer.totalHits.value);
    m_totalHits = answer.totalHits.value;
    m_resultsCallback(found, hasMore());
}

void AbstractMessagesSearcher::onSearchError(const Error& error)
{
    handleError(logcat::Messages, "TLPSearchMessages", error);
}

} // namespace cvd::search
