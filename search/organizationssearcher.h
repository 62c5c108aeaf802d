#pragma once

#include "search/abstractsearcher.h"
#include "tl/core/tlptr.h"

#include <QList>

namespace tl::organization {
class TLSearchOrganizationsResponse;
}

namespace cvd::base {
class CVOrganization;
}

namespace cvd::search {

// The organizations the signed-in account could join, found by the server five at a time. It
// searches at account level, with no context; organizations the account already has are never
// delivered, and nothing is delivered without a signed-in account.
class OrganizationsSearcher : public AbstractSearcher
{
public:
    using ResultsCallback =
        std::function<void(const QList<QSharedPointer<base::CVOrganization>>&, bool hasMore)>;

    OrganizationsSearcher(ResultsCallback resultsCallback, std::function<void()> resetCallback);

protected:
    tl::Ptr<tl::TLRequest> createRequest() const override;
    QSharedPointer<rpc::RpcAbstractCallback> createCallback() override;

private:
    void onSearchResult(const tl::organization::TLSearchOrganizationsResponse& answer);
    void onSearchError(const Error& error);

    ResultsCallback m_resultsCallback;
};

} // namespace cvd::search
