#pragma once

#include "base/context/context.h"
#include "base/manager/retrybackoff.h"
#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"

#include <QTimer>

namespace cvd {
class Error;
}

namespace cvd::base {

class CVOrganization;

// The context of an organization the signed-in account is registered in: it loads the own user,
// the business categories and the rest of the start-up data, confirms received messages and
// answers the organization's queries. Its own requests are made in its organization.
class ContextImpl : public Context, public rpc::RpcSenderInContext
{
    Q_OBJECT

public:
    // Not owned: the account keeps the organization for longer than its context.
    explicit ContextImpl(CVOrganization* organization);
    ~ContextImpl() override;

    qint32 organizationId() const override;
    IOrganizationContext* context() const override;

    CVOrganization* organization() const override { return m_organization; }
    bool profilesEditable() const override;
    QString organizationName() const override;

    bool isTemporary() const override { return false; }
    void reload() override;
    void cancelRequests() override;
    bool acceptsUpdates(const tl::core::CVLObject&) const override { return true; }
    bool knowsPeer(const PeerId& peer) const override;
    void onActivated() override;
    void notifyOrganizationUpdated() override;
    void confirmReceivedMessages(CVPeerData* peer, qint32 maxId) override;

    // Empties the category list and asks for it again, cancelling a load still running.
    void loadBusinessCategories();

private:
    void loadSelfDetails();
    void onBusinessCategoriesFailed(const Error& error);

    CVOrganization* m_organization;
    AsyncOp m_categoriesRequest;
    // A retryable failure of the categories load waits before the next try.
    RetryBackoff m_categoriesBackoff;
    QTimer m_categoriesRetry;
};

} // namespace cvd::base
