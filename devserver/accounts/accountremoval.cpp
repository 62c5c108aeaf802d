/*
 * Registers two handlers on the fixture table: one deletes the caller's account, the other takes
 * it out of an organization. Both resolve the account, check the two-step password, and then ask
 * the created-chats callback whether anything holds the account back. State changes only after
 * those checks pass, so a refused request leaves the account as it was. Deletion is told to others
 * through the user streams, leaving through the account's own stream in the settings store.
 */
#include "devserver/accounts/accountremoval.h"

#include "devserver/accounts/accountbook.h"
#include "devserver/accounts/accountsettingsstore.h"
#include "devserver/accounts/userstreams.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/account.h"
#include "tl/generated/auth.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <utility>

namespace cvd::devserver {

// The id must belong to an existing account, because the lookup result is dereferenced at once;
// both handlers rule out 0 before they get here.
DevServer::Reply AccountRemoval::wrongPassword(qint32 accountId) const
{
    auto error = tl::Ptr<tl::TL_errorBadRequestPasswordInvalid>::create();
    error->hint = m_accounts->account(accountId)->twoStepHint;
    return DevServer::Reply::error(error);
}

void AccountRemoval::tellDeleted(qint32 accountId)
{
    // The organization is the one the user streams keep, whichever one the request was made in.
    for (const qint32 member : m_accounts->membersOf(m_streams->organizationId())) {
        if (member == accountId) {
            continue;
        }
        auto update = tl::Ptr<tl::updates::TL_userUpdateUserDeleted>::create();
        update->userId = accountId;
        m_streams->deliverNext(member, update);
    }
}

AccountRemoval::AccountRemoval(FixtureTable* table, AccountBook* accounts, AccountSettingsStore* settings,
                               UserStreams* streams, CreatedChats createdChats)
    : m_accounts(accounts)
    , m_settings(settings)
    , m_streams(streams)
    , m_createdChats(std::move(createdChats))
{
    table->setHandler(tl::account::TLPDeleteAccount::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = m_accounts->accountOf(call);
        if (accountId == 0) {
            return unauthorized();
        }
        const auto request = readRequest<tl::account::TLPDeleteAccount>(call);
        if (!m_accounts->twoStepAccepts(accountId, request.password.toQString())) {
            return wrongPassword(accountId);
        }
        // Organization 0 asks about what the account created anywhere. Without a callback the
        // answer is 0 and nothing holds the deletion back.
        const quint32 held = m_createdChats ? m_createdChats(accountId, 0) : 0;
        if (held != 0 && !request.force) {
            // The value that held the request back is passed on, so the client learns which kind
            // of refusal it met and can repeat the request with force set.
            return refused(held);
        }
        // The members are told while the account is still in the book; the removal comes last.
        tellDeleted(accountId);
        m_accounts->removeAccount(accountId, m_accounts->keyOf(call));
        return DevServer::Reply::result(tl::Ptr<tl::auth::TL_logoutResponse>::create());
    });

    table->setHandler(
        tl::organization::TLPLeaveOrganization::TypeId, [this, table](const DevServer::Call& call) {
            const qint32 accountId = m_accounts->accountOf(call);
            if (accountId == 0) {
                return unauthorized();
            }
            // The organization comes from the newest entry of the table's received requests, so
            // the request being handled must already be recorded there.
            const qint32 organizationId = table->received().last().organizationId;
            const auto request = readRequest<tl::organization::TLPLeaveOrganization>(call);
            if (!m_accounts->twoStepAccepts(accountId, request.password.toQString())) {
                return wrongPassword(accountId);
            }
            const quint32 held = m_createdChats ? m_createdChats(accountId, organizationId) : 0;
            if (held != 0 && !request.leaveAnyway) {
                return refused(held);
            }
            // A false result ends the request before anything is announced, so the account's
            // programs hear only of a departure that took place.
            if (!m_accounts->leave(accountId, organizationId)) {
                return fault<tl::TL_errorNotFound>();
            }
            m_settings->announce(
                accountId, [organizationId](qint32 seq) -> tl::Ptr<tl::updates::TLAccountUpdate> {
                    auto update = tl::Ptr<tl::updates::TL_accountUpdateLeaveOrganization>::create();
                    update->organizationId = organizationId;
                    update->seq = seq;
                    return update;
                });
            return done();
        });
}

} // namespace cvd::devserver
