#pragma once

#include "base/generated/abstractaccountupdateshandler.h"
#include "base/updates/persiststreamhandler.h"
#include "core/loglevel.h"
#include "rpc/rpcsender.h"
#include "tl/core/tlptr.h"

#include <functional>

namespace tl::updates {
class TLAccountUpdate;
class TLAccountDifference;
class TLAccountState;
class TL_accountDifference;
class TL_accountDifferenceEmpty;
class TL_accountDifferenceSlice;
class TL_accountState;
class TL_accountUpdates;
class TL_accountUpdatesShort;
} // namespace tl::updates

namespace tl::core {
template <typename T> class TLptrVector;
}

namespace tl::organization {
class TLOrganization;
}

namespace tl::administration {
class TLRoleContext;
}

namespace cvd::base {

class AppManagerHost;
class CVOrganization;
class PersistentAccount;

// The account stream's schema types; organizations come with its updates.
struct AccountStream
{
    using Update = tl::updates::TLAccountUpdate;
    using Updates = tl::updates::TL_accountUpdates;
    using UpdatesShort = tl::updates::TL_accountUpdatesShort;
    using Difference = tl::updates::TLAccountDifference;
    using DifferenceSlice = tl::updates::TL_accountDifferenceSlice;
    using DifferenceFull = tl::updates::TL_accountDifference;
    using DifferenceEmpty = tl::updates::TL_accountDifferenceEmpty;
    using State = tl::updates::TL_accountState;
    using Entities = tl::core::TLptrVector<tl::organization::TLOrganization>;

    template <typename Carrier> static const Entities& entities(const Carrier& carrier)
    {
        return carrier.organizations;
    }
};

// The account stream: organizations joined, left, created, renamed or given a picture,
// invitations, roles, notification settings, two-step authentication, new sign-ins, the business
// profile and bot descriptions, applied to the account in sequence order.
class AccountUpdatesHandler : public PersistStreamHandler<AccountStream>,
                              public AbstractAccountUpdatesHandler,
                              public rpc::RpcSender
{
public:
    // Shows the invitation to the organization of the id and name; set by the program's screens.
    using InvitationShower = std::function<void(qint32 organizationId, const QString& name)>;

    AccountUpdatesHandler(PersistentAccount* account, AppManagerHost* host);
    ~AccountUpdatesHandler() override;

    void setInvitationShower(InvitationShower shower) { m_showInvitation = std::move(shower); }

    void resetState() override;
    AsyncOp sendStateRequest() override;
    AsyncOp sendDifferenceRequest() override;
    void clearPending() override;

    void processUpdate(const tl::Ptr<tl::updates::TLAccountUpdate>& update) override;

    void onUpdatesDifferenceError(const Error& error);
    void onUpdatesState(const tl::updates::TLAccountState& state);
    void onUpdatesStateError(const Error& error);

    using AbstractAccountUpdatesHandler::process;
    void process(tl::updates::TL_accountUpdateTwoAuthPasswordChanged& update) override;
    void process(tl::updates::TL_accountUpdateTwoAuthEmailConfirmed& update) override;
    void process(tl::updates::TL_accountUpdateRoleRevoked& update) override;
    void process(tl::updates::TL_accountUpdateRoleGranted& update) override;
    void process(tl::updates::TL_accountUpdateResetNotifySettings& update) override;
    void process(tl::updates::TL_accountUpdateOrganizationSettingsUpdated& update) override;
    void process(tl::updates::TL_accountUpdateOrganizationPhoto& update) override;
    void process(tl::updates::TL_accountUpdateOrganizationName& update) override;
    void process(tl::updates::TL_accountUpdateOrganizationCreated& update) override;
    void process(tl::updates::TL_accountUpdateNotifySettings& update) override;
    void process(tl::updates::TL_accountUpdateNewInvitation& update) override;
    void process(tl::updates::TL_accountUpdateNewAuthorization& update) override;
    void process(tl::updates::TL_accountUpdateLeaveOrganization& update) override;
    void process(tl::updates::TL_accountUpdateJoinOrganization& update) override;
    void process(tl::updates::TL_accountUpdateInvitationDeclined& update) override;
    void process(tl::updates::TL_accountUpdateEmpty& update) override;
    void process(tl::updates::TL_accountUpdateBusinessProfileUpgraded& update) override;
    void process(tl::updates::TL_accountUpdateBusinessProfileDowngraded& update) override;
    void process(tl::updates::TL_accountUpdateBotInfo& update) override;

protected:
    void writeLog(LogLevel level, quint8 verbosity, const QString& text) const override;
    // Organizations the account does not know yet are added.
    void addEntities(const tl::core::TLptrVector<tl::organization::TLOrganization>& organizations) override;
    // A difference's unread count is the account's.
    void takeDifferenceState(const tl::updates::TL_accountState& state) override;
    void noDifferences() override;

private:
    void notify(const QString& text);
    // A role change in the organization the context names, or in the account's global roles.
    void changeRoles(const tl::administration::TLRoleContext& context, const char* kind,
                     const std::function<void(CVOrganization&)>& inOrganization,
                     const std::function<void()>& global);

    PersistentAccount* m_account;
    AppManagerHost* m_host;
    InvitationShower m_showInvitation;
};

} // namespace cvd::base
