#pragma once

#include "search/abstractsearcher.h"
#include "tl/core/tlptr.h"

#include <QList>

namespace tl::bot {
class TLSearchBotsResponse;
}

namespace cvd::base {
class CVUser;
}

namespace cvd::search {

// The bots of the context's organization, five a page while the server's count of hits is not
// reached. The bots found are registered in the context's registry; when asked, bots the user
// already has a chat with are left out, though they still count for the paging.
class BotsSearcher : public AbstractSearcher
{
public:
    using ResultsCallback = std::function<void(const QList<const base::CVUser*>&, bool hasMore)>;

    BotsSearcher(base::Context* context, ResultsCallback resultsCallback, std::function<void()> resetCallback,
                 bool excludeExistingChats);

    // One leading at sign is not part of the name searched.
    void search(const QString& text) override;

protected:
    tl::Ptr<tl::TLRequest> createRequest() const override;
    QSharedPointer<rpc::RpcAbstractCallback> createCallback() override;

private:
    void onSearchResult(const tl::bot::TLSearchBotsResponse& answer);
    void onSearchError(const Error& error);

    ResultsCallback m_resultsCallback;
    bool m_excludeExistingChats;
};

} // namespace cvd::search
