#pragma once

#include "search/abstractsearcher.h"
#include "tl/core/tlptr.h"

#include <QList>

namespace tl::search {
class TLSearchUsersResponse;
}

namespace cvd::base {
class CVUser;
}

namespace cvd::search {

// The people of the context's organization, found by the server five at a time. The users
// found are registered in the context's registry; only people and bots are delivered (and, when
// asked, only those without a chat already), the others still count for the paging.
class UsersSearcher : public AbstractSearcher
{
public:
    using ResultsCallback = std::function<void(const QList<const base::CVUser*>&, bool hasMore)>;

    UsersSearcher(base::Context* context, ResultsCallback resultsCallback,
                  std::function<void()> resetCallback, bool excludeExistingChats);

    // One leading at sign is not part of the name searched.
    void search(const QString& text) override;

protected:
    tl::Ptr<tl::TLRequest> createRequest() const override;
    QSharedPointer<rpc::RpcAbstractCallback> createCallback() override;

private:
    void onSearchResult(const tl::search::TLSearchUsersResponse& answer);
    void onSearchError(const Error& error);

    ResultsCallback m_resultsCallback;
    bool m_excludeExistingChats;
};

} // namespace cvd::search
