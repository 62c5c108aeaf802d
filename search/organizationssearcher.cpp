/*
 * Pages through organizations by text and has the persistent account make an object for each hit
 * that is kept. The base class is given a null context, so the account is looked up through the
 * account manager while an answer is being processed.
 */
#include "search/organizationssearcher.h"

#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "rpc/rpcresultcallback.h"
#include "search/logcategories.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

namespace cvd::search {

namespace {

constexpr int OrganizationsLimit = 5;
constexpr int OrganizationsMinQueryLength = 1;

// Walks from the manager to the account to its persistent form and gives null as soon as one step
// is missing, so the caller needs a single check.
base::PersistentAccount* persistentAccount()
{
    base::AccountManager* manager = base::AccountManager::instance();
    base::Account* account = manager != nullptr ? manager->account() : nullptr;
    return account != nullptr ? account->asPersistent() : nullptr;
}

} // namespace

OrganizationsSearcher::OrganizationsSearcher(ResultsCallback resultsCallback,
                                             std::function<void()> resetCallback)
    : AbstractSearcher(std::move(resetCallback), nullptr, OrganizationsLimit, OrganizationsMinQueryLength)
    , m_resultsCallback(std::move(resultsCallback))
{}

tl::Ptr<tl::TLRequest> OrganizationsSearcher::createRequest() const
{
    return tl::Ptr<tl::organization::TLPSearchOrganizations>::create(query(), limit(), offset());
}

QSharedPointer<rpc::RpcAbstractCallback> OrganizationsSearcher::createCallback()
{
    using Callback =
        rpc::RpcResultCallback<OrganizationsSearcher, void, tl::organization::TLSearchOrganizationsResponse>;
    return QSharedPointer<Callback>::create(this, &OrganizationsSearcher::onSearchResult,
                                            &OrganizationsSearcher::onSearchError);
}

void OrganizationsSearcher::onSearchResult(const tl::organization::TLSearchOrganizationsResponse& answer)
{
    QList<QSharedPointer<base::CVOrganization>> found;
    for (const tl::Ptr<tl::organization::TLOrganization>& object : answer.organizations) {
        if (object.isNull() || object->asOrganization() == nullptr) {
            continue;
        }
        base::PersistentAccount* account = persistentAccount();
        // An id the account can already look up is skipped. Without a persistent account the
        // entries are skipped too, yet the owner is still called, with an empty list.
        if (account == nullptr || account->organization(object->id) != nullptr) {
            continue;
        }
        // The list holds shared pointers, so a found organization outlives this method for as long
        // as the owner keeps a copy.
        found.append(account->makeOrganization(*object));
    }
    // Counts what the server sent, not what is delivered: of 5 entries with 2 the account already
    // has, 3 are delivered and 5 are counted. A page can therefore arrive empty and still have
    // more behind it.
    finishPage(qint32(answer.organizations.size()), answer.moreAvailable);
    m_resultsCallback(found, hasMore());
}

void OrganizationsSearcher::onSearchError(const Error& error)
{
    handleError(logcat::Organizations, "TLPSearchOrganizations", error);
}

} // namespace cvd::search
