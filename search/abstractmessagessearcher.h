#pragma once

#include "search/abstractsearcher.h"

#include <QList>

namespace tl::search {
class TLFoundMessages;
}

namespace cvd::base {
class HistoryMessage;
}

namespace cvd::search {

// A message search, ten messages a page. The server counts the hits, and pages are asked for
// while the offset is below that count. The messages found are filed in their chats' histories
// without being shown there; only ordinary, reply, forwarded and service messages are delivered,
// the others still count for the paging.
class AbstractMessagesSearcher : public AbstractSearcher
{
public:
    using ResultsCallback = std::function<void(const QList<const base::HistoryMessage*>&, bool hasMore)>;

    AbstractMessagesSearcher(base::Context* context, ResultsCallback resultsCallback,
                             std::function<void()> resetCallback);

    // Also forgets the count of hits.
    void reset() override;

    // The hits the last answer counted; 0 after a reset.
    qint32 totalHits() const { return m_totalHits; }

protected:
    QSharedPointer<rpc::RpcAbstractCallback> createCallback() override;

private:
    void onSearchResult(const tl::search::TLFoundMessages& answer);
    void onSearchError(const Error& error);

    qint32 m_totalHits = 0;
    ResultsCallback m_resultsCallback;
};

} // namespace cvd::search
