#pragma once

#include "base/manager/retrybackoff.h"
#include "rpc/rpcsender.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace tl {
class TLAccount;
}
namespace tl::auth {
class TLAuthorization;
class TLTempAuthorization;
class TLTempUserAuthorization;
} // namespace tl::auth

namespace cvd {
class Error;
}

namespace cvd::base {

class Account;
class AccountPasswordSettings;
class AppManagerHost;
class PersistentAccount;
class UpdatesHandlerBase;

// Owns the current account and its updates handler, and sends the account-level requests:
// the account itself, authorizations, logout, notification settings, business status, the OAuth
// token, public organizations, guest authorizations, the two-step password and deletion.
class AccountManager : public rpc::RpcSender
{
public:
    // Makes the account updates handler of a new signed-in account; it comes with the updates
    // processing.
    using UpdatesHandlerFactory = std::function<std::unique_ptr<UpdatesHandlerBase>(PersistentAccount*)>;
    using ErrorFunction = std::function<void(const Error&)>;

    static constexpr qint32 PublicOrganizationsPageSize = 20;

    explicit AccountManager(AppManagerHost* host);
    ~AccountManager() override;

    static AccountManager* instance();

    void setUpdatesHandlerFactory(UpdatesHandlerFactory factory) { m_handlerFactory = std::move(factory); }

    Account* account() const { return m_account.get(); }
    UpdatesHandlerBase* updatesHandler() const { return m_updatesHandler.get(); }

    void updateAuthorization(const tl::auth::TLAuthorization& authorization, qint32 kind);
    void updateAuthorization(const tl::auth::TLTempAuthorization& authorization);
    void updateTempUserAuthorization(const tl::auth::TLTempUserAuthorization& authorization);
    void setAccount(const tl::TLAccount& account);
    void getCurrentAccount();
    void clear();
    // The completion runs once, on the answer and on a failure alike.
    void logout(std::function<void()> completion);
    void getNotifySettings();
    void getBusinessProfileStatus();
    void getOAuthToken();
    void downgradeFromBusiness();
    void getPublicOrganizations(qint32 offset);

    void authorizeTempAccount(const QString& token, ErrorFunction error);
    void authorizeTempUser(qint32 organizationId, const QString& token, ErrorFunction error);

    void getPasswordSettings(std::function<void(const AccountPasswordSettings&)> settings,
                             std::function<void()> noPassword);
    void verifyPassword(const QString& password, std::function<void()> valid, std::function<void()> invalid);
    void deleteAccount(bool force, const QString& password);

    static const QString& oauthToken();

private:
    // A retryable request sent again after a back-off.
    struct Retry
    {
        QTimer timer;
        RetryBackoff backoff;
    };

    void retryLater(Retry& retry, const Error& error, std::function<void()> again);
    void resetRetries();
    // The current account when it is the persistent one of the id.
    PersistentAccount* persistentAccount(qint64 id) const;
    void replaceAccount(std::unique_ptr<Account> account);

    AppManagerHost* m_host;
    std::unique_ptr<Account> m_account;
    std::unique_ptr<UpdatesHandlerBase> m_updatesHandler;
    UpdatesHandlerFactory m_handlerFactory;
    Retry m_accountRetry;
    Retry m_notifySettingsRetry;
    Retry m_businessStatusRetry;
    Retry m_oauthRetry;
    Retry m_organizationsRetry;
};

// True while no account manager exists or its account is a guest's.
bool isTempAccountActive();

} // namespace cvd::base
