/*
 * Holds the current account and sends the requests that sign it in, load its data and end it. An
 * authorization answer first stores the key's expiry and kind, then installs an account. For a new
 * persistent account, setAccount stops the old one's requests and retries, swaps the account,
 * builds its updates handler and asks for its settings. Loading requests that fail with a
 * retryable error are sent again through retryLater, with a timer and back-off for each sort of
 * request. Answers come later, so handlers look the account up again instead of keeping a pointer.
 */
#include "base/manager/accountmanager.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountpasswordsettings.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/logcategories.h"
#include "base/manager/persistentaccount.h"
#include "base/manager/tempaccount.h"
#include "base/objects/cvorganization.h"
#include "base/updates/updateshandlerbase.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/acl.h"
#include "tl/generated/auth.h"
#include "tl/generated/business.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

#include <QCoreApplication>

namespace cvd::base {

namespace {

// Set by the constructor and cleared by the destructor; it does not own the manager.
AccountManager* g_instance = nullptr;

constexpr rpc::RpcSendOptions Options{5000, 3};
constexpr rpc::RpcSendOptions LogoutOptions{2000, 2};

// The account handler or its catching-up flag changed: the notification hold is recomputed.
void updatesSyncChanged()
{
    if (CVAppManager* manager = CVAppManager::instance()) {
        manager->onUpdatesSyncChanged();
    }
}

void logError(const char* name, const Error& error)
{
    log(logcat::AccountManager, LogLevel::Error, 0, name, error.toString());
}

QString tr(const char* text)
{
    return QCoreApplication::translate("cvd::base::AccountManager", text);
}

// The text lives outside the manager and is made on first use. oauthToken() returns a reference to
// it, so a caller who keeps the reference sees each later change, while one who needs a fixed
// value must copy it.
QString& oauthTokenText()
{
    static QString token;
    return token;
}

} // namespace

// An account object exists from the start, so methods can ask m_account for its kind before anyone
// has signed in.
AccountManager::AccountManager(AppManagerHost* host)
    : m_host(host)
    , m_account(std::make_unique<PersistentAccount>())
{
    g_instance = this;
    for (Retry* retry : {&m_accountRetry, &m_notifySettingsRetry, &m_businessStatusRetry, &m_oauthRetry,
                         &m_organizationsRetry}) {
        // One timeout stands for one new attempt. A repeating timer would send the request again
        // while the last one is still waiting for its answer.
        retry->timer.setSingleShot(true);
    }
    m_accountRetry.timer.setObjectName(QStringLiteral("accountRetry"));
    m_notifySettingsRetry.timer.setObjectName(QStringLiteral("notifySettingsRetry"));
    m_businessStatusRetry.timer.setObjectName(QStringLiteral("businessStatusRetry"));
    m_oauthRetry.timer.setObjectName(QStringLiteral("oauthRetry"));
    m_organizationsRetry.timer.setObjectName(QStringLiteral("organizationsRetry"));
}

AccountManager::~AccountManager()
{
    // The handler was made from the account, so it goes first. Resetting m_account empties the
    // pointer before the account's destructor runs; code reached from there still finds the
    // manager, but account() is null.
    m_updatesHandler.reset();
    m_account.reset();
    // Another manager may have registered itself since, and its entry must stay.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

AccountManager* AccountManager::instance()
{
    return g_instance;
}

const QString& AccountManager::oauthToken()
{
    return oauthTokenText();
}

// Having no manager or no account also counts as temporary, so a false answer means that an
// account exists and is not a temporary one.
bool isTempAccountActive()
{
    const AccountManager* manager = AccountManager::instance();
    // No account while the manager destroys its last one.
    return manager == nullptr || manager->account() == nullptr ||
           manager->account()->asTemporary() != nullptr;
}

void AccountManager::retryLater(Retry& retry, const Error& error, std::function<void()> again)
{
    // The timer keeps its connections between runs. Without this, a second failure would add a
    // second connection and the next timeout would send the request twice. Starting a timer that
    // is already running sets it anew, so one Retry has at most one attempt waiting.
    retry.timer.disconnect();
    QObject::connect(&retry.timer, &QTimer::timeout, &retry.timer, std::move(again));
    retry.timer.start(retry.backoff.nextDelayMs(error));
}

// Stopping the timers keeps waiting attempts from being sent for an account that is about to be
// replaced, and dropping the connections frees what their functions captured. The back-off starts
// again too, so the next account does not inherit long waits.
void AccountManager::resetRetries()
{
    for (Retry* retry : {&m_accountRetry, &m_notifySettingsRetry, &m_businessStatusRetry, &m_oauthRetry,
                         &m_organizationsRetry}) {
        retry->timer.stop();
        retry->timer.disconnect();
        retry->backoff.reset();
    }
}

// Answer handlers use this to check that the account they asked for is still the current one. It
// gives null when a temporary account or one with another id has taken its place, and the answer
// is then dropped.
PersistentAccount* AccountManager::persistentAccount(qint64 id) const
{
    PersistentAccount* account = m_account->asPersistent();
    return account != nullptr && account->id() == id ? account : nullptr;
}

void AccountManager::replaceAccount(std::unique_ptr<Account> account)
{
    // The old account's destructor reaches the manager, which must already see the new one.
    std::unique_ptr<Account> previous = std::exchange(m_account, std::move(account));
    previous.reset();
}

// The key's data is saved before setAccount, which may send further requests at once. An answer
// without an account changes just the key's data: the log shows id 0 and the current account
// stays.
void AccountManager::updateAuthorization(const tl::auth::TLAuthorization& authorization, qint32 kind)
{
    const qint64 accountId = authorization.account ? qint64(authorization.account->id) : 0;
    log(logcat::AccountManager, LogLevel::Info, 0,
        QStringLiteral("AccountManager::updateAuthorization() account id = %1").arg(accountId));
    config::currentAuthKey().expiresAt = authorization.expires;
    config::currentAuthKey().kind = kind;
    m_host->saveSecureSettings();
    if (authorization.account) {
        setAccount(*authorization.account);
    }
}

void AccountManager::updateAuthorization(const tl::auth::TLTempAuthorization& authorization)
{
    // The id is logged as an unsigned number, so -1 would read 18446744073709551615.
    log(logcat::AccountManager, LogLevel::Info, 0,
        QStringLiteral("AccountManager::updateAuthorization() temp account id = %1")
            .arg(quint64(qint64(authorization.tempAccountId))));
    config::currentAuthKey().expiresAt = authorization.expires;
    // This kind makes getCurrentAccount return without sending anything, since there is no
    // persistent account to ask for.
    config::currentAuthKey().kind = config::CurrentAuthKey::TemporaryKind;
    m_host->saveSecureSettings();
    replaceAccount(std::make_unique<TempAccount>(authorization.tempAccountId));
    // The permissions are added before onAccountReady, so whoever reacts to it already finds them.
    m_account->asTemporary()->addPermissionSets(authorization.permissions);
    if (CVAppManager* manager = CVAppManager::instance()) {
        manager->onAccountReady();
    }
}

// Neither the key nor the current account changes here: the answer serves to create a context for
// the organization its permissions name. Without permissions or an app manager, nothing but the
// log entry remains.
void AccountManager::updateTempUserAuthorization(const tl::auth::TLTempUserAuthorization& authorization)
{
    log(logcat::AccountManager, LogLevel::Info, 0,
        QStringLiteral("AccountManager::updateTempUserAuthorization() temp user id = %1")
            .arg(quint64(qint64(authorization.tempUserId))));
    CVAppManager* manager = CVAppManager::instance();
    if (manager != nullptr && authorization.permissions) {
        manager->createTempContext(authorization.permissions->organizationId,
                                   authorization.permissions->organizationToken.toQString());
    }
}

// The account with the id already installed is updated in place and keeps its subscribers, handler
// and running requests. Any other id, or a current account that is still empty, leads to a full
// replacement. There the order matters: requests and retries stop first, then the account is
// swapped and filled, then the handler is built, and last come the announcement and the new
// requests.
void AccountManager::setAccount(const tl::TLAccount& account)
{
    if (PersistentAccount* current = m_account->asPersistent();
        current != nullptr && !current->isEmpty() && current->id() == account.id) {
        current->update(account);
        return;
    }
    // Answers still due for the replaced account must not reach the new one.
    cancelAll();
    resetRetries();
    replaceAccount(std::make_unique<PersistentAccount>(account.id));
    PersistentAccount* installed = m_account->asPersistent();
    // The account is filled before the handler factory receives it and before its organizations
    // are listed in the log.
    installed->update(account);
    QStringList organizations;
    for (const QSharedPointer<CVOrganization>& organization : installed->organizations()) {
        organizations.append(QStringLiteral("%1 \"%2\"").arg(organization->id()).arg(organization->name()));
    }
    log(logcat::AccountManager, LogLevel::Info, 1,
        QStringLiteral("AccountManager::setAccount() account id = %1, organizations: %2")
            .arg(installed->id())
            .arg(organizations.join(QStringLiteral(", "))));
    // Without a factory there is no handler, and the later steps run all the same.
    m_updatesHandler = m_handlerFactory ? m_handlerFactory(installed) : nullptr;
    if (m_updatesHandler) {
        m_updatesHandler->setCatchingUpCallback(updatesSyncChanged);
    }
    // The replaced handler may have been catching up.
    updatesSyncChanged();
    if (CVAppManager* manager = CVAppManager::instance()) {
        manager->onAccountReady();
    }
    // These calls come after onAccountReady and read m_account afresh, so they ask for whichever
    // account is current by then. The first two return at once if it is not persistent.
    getNotifySettings();
    getBusinessProfileStatus();
    if (config::hasFeature(config::Feature::OAuthSignIn)) {
        getOAuthToken();
    }
}

void AccountManager::getCurrentAccount()
{
    if (config::currentAuthKey().kind == config::CurrentAuthKey::TemporaryKind) {
        return;
    }
    send(tl::Ptr<tl::account::TLPGetCurrentAccount>::create(),
         rpc::RpcCallbackEx<tl::TLAccount>::create(
             [this](const tl::TLAccount& account) {
                 m_accountRetry.backoff.reset();
                 setAccount(account);
             },
             [this](const Error& error) {
                 logError("TLPGetCurrentAccount", error);
                 // A final error means the account cannot be had with this key, so the program
                 // restarts in the same way as after deleting the account. The back-off is reset
                 // first, and no retry is planned.
                 if (!error.isRetryable()) {
                     m_accountRetry.backoff.reset();
                     if (CVAppManager* manager = CVAppManager::instance()) {
                         manager->restart(true);
                     }
                     return;
                 }
                 retryLater(m_accountRetry, error, [this] { getCurrentAccount(); });
                 // Asked after retryLater has counted this failure, so the message appears at the
                 // first failure of a run and not at each repeat. A success resets the back-off,
                 // and a later failure then shows the message again.
                 if (m_accountRetry.backoff.isFirstFailure()) {
                     m_host->showErrorMessage(tr("Failed to retrieve the account"),
                                              QStringLiteral("dlg_failed_getaccount"));
                 }
             }),
         Options, 0, nullptr);
}

// Leaves a temporary account without an id in place of the current one, so m_account stays usable.
// The handler is gone before updatesSyncChanged runs, so the notification hold is worked out
// without it.
void AccountManager::clear()
{
    cancelAll();
    resetRetries();
    m_updatesHandler.reset();
    updatesSyncChanged();
    replaceAccount(std::make_unique<TempAccount>());
}

// The completion runs after a failure as well as after a success, so the caller can go on logging
// out when the server cannot be reached. The account stays installed here; removing it is up to
// the caller. The function is captured by value because the answer comes after this method has
// returned.
void AccountManager::logout(std::function<void()> completion)
{
    send(tl::Ptr<tl::auth::TLPLogOut>::create(),
         rpc::RpcCallbackEx<tl::auth::TLLogoutResponse>::create(
             [completion](const tl::auth::TLLogoutResponse&) {
                 if (completion) {
                     completion();
                 }
             },
             [completion](const Error& error) {
                 logError("AccountManager::logout()", error);
                 if (completion) {
                     completion();
                 }
             }),
         LogoutOptions, 0, nullptr);
}

void AccountManager::getNotifySettings()
{
    const PersistentAccount* account = m_account->asPersistent();
    if (account == nullptr) {
        return;
    }
    // The id, not the pointer, goes into the handler: the account may be destroyed before the
    // answer arrives.
    const qint64 accountId = account->id();
    send(tl::Ptr<tl::account::TLPGetNotifySettings>::create(),
         rpc::RpcCallbackEx<tl::account::TLGetNotifySettingsResponse>::create(
             [this, accountId](const tl::account::TLGetNotifySettingsResponse& answer) {
                 m_notifySettingsRetry.backoff.reset();
                 PersistentAccount* target = persistentAccount(accountId);
                 if (target == nullptr) {
                     return;
                 }
                 for (const tl::Ptr<tl::TLAccountNotifySettings>& settings : answer.accountSettings) {
                     if (settings) {
                         target->applyNotifySettings(*settings);
                     }
                 }
                 for (const tl::Ptr<tl::TLUserNotifySettings>& entry : answer.userSettings) {
                     // The cast gives null for an empty entry or one of another kind. Such entries
                     // are skipped, as are those for an organization that has no context.
                     const auto settings = entry.dynamicCast<tl::TL_userNotifySettings>();
                     if (Context* context = settings ? findContext(settings->organizationId) : nullptr) {
                         context->model()->setNotifySettings(settings);
                     }
                 }
             },
             [this](const Error& error) {
                 // A failure here is logged but not shown to the user. A final error resets the
                 // back-off, so the next call starts with the shortest wait.
                 logError("getNotifySettings()", error);
                 if (error.isRetryable()) {
                     retryLater(m_notifySettingsRetry, error, [this] { getNotifySettings(); });
                 } else {
                     m_notifySettingsRetry.backoff.reset();
                 }
             }),
         Options, 0, nullptr);
}

void AccountManager::getBusinessProfileStatus()
{
    const PersistentAccount* account = m_account->asPersistent();
    if (account == nullptr) {
        return;
    }
    const qint64 accountId = account->id();
    send(tl::Ptr<tl::business::TLPGetBusinessProfileStatus>::create(),
         rpc::RpcCallbackEx<tl::business::TLBusinessProfileStatus>::create(
             [this, accountId](const tl::business::TLBusinessProfileStatus& status) {
                 m_businessStatusRetry.backoff.reset();
                 if (PersistentAccount* target = persistentAccount(accountId)) {
                     // Any answer other than the active type turns the profile off, so an answer
                     // always settles the flag one way or the other.
                     target->setBusinessProfileActive(status.typeId() ==
                                                      tl::business::TL_businessProfileStatusActive::TypeId);
                 }
             },
             [this](const Error& error) {
                 logError("getBusinessProfileStatus()", error);
                 // While retries go on the user sees nothing; the message below appears when the
                 // request is given up.
                 if (error.isRetryable()) {
                     retryLater(m_businessStatusRetry, error, [this] { getBusinessProfileStatus(); });
                     return;
                 }
                 m_businessStatusRetry.backoff.reset();
                 m_host->showErrorMessage(tr("Failed to retrieve the business profile status"),
                                          QStringLiteral("dlg_failed_getprofilestatus"));
             }),
         Options, 0, nullptr);
}

void AccountManager::getOAuthToken()
{
    send(tl::Ptr<tl::auth::TLPGetOAuthToken>::create(),
         rpc::RpcCallbackEx<tl::auth::TLOAuthToken>::create(
             [this](const tl::auth::TLOAuthToken& answer) {
                 m_oauthRetry.backoff.reset();
                 oauthTokenText() = answer.token.toQString();
             },
             [this](const Error& error) {
                 logError("getOAuthToken()", error);
                 // During retries the token obtained earlier stays in use. A final error clears
                 // it, so oauthToken() then returns an empty text.
                 if (error.isRetryable()) {
                     retryLater(m_oauthRetry, error, [this] { getOAuthToken(); });
                     return;
                 }
                 m_oauthRetry.backoff.reset();
                 oauthTokenText().clear();
                 m_host->showErrorMessage(tr("Failed to obtain authorization token"), QString());
             }),
         Options, 0, nullptr);
}

// The flag changes after the server has agreed, not before. There is no retry: a failure is shown
// at once, and the user can start the downgrade again.
void AccountManager::downgradeFromBusiness()
{
    send(tl::Ptr<tl::business::TLPDowngradeFromBusiness>::create(),
         rpc::RpcCallbackEx<tl::CVLVoid>::create(
             [this](const tl::CVLVoid&) {
                 if (PersistentAccount* account = m_account->asPersistent()) {
                     account->setBusinessProfileActive(false);
                 }
                 m_host->showMessage(tr("Account downgraded to Basic successfully"), QString());
             },
             [this](const Error& error) {
                 logError("TLPDowngradeFromBusiness", error);
                 m_host->showErrorMessage(tr("Failed downgrade to Basic account"), QString());
             }),
         Options, 0, nullptr);
}

// Loads the list page by page: each answer asks for the next page from inside its own handler.
// Paging ends when the server reports no more, when a page is empty, or when the current account
// is no longer persistent.
void AccountManager::getPublicOrganizations(qint32 offset)
{
    send(tl::Ptr<tl::organization::TLPGetPublicOrganizations>::create(PublicOrganizationsPageSize, offset),
         rpc::RpcCallbackEx<tl::organization::TLSearchOrganizationsResponse>::create(
             [this, offset](const tl::organization::TLSearchOrganizationsResponse& answer) {
                 m_organizationsRetry.backoff.reset();
                 PersistentAccount* account = m_account->asPersistent();
                 if (account == nullptr) {
                     return;
                 }
                 for (const tl::Ptr<tl::organization::TLOrganization>& organization : answer.organizations) {
                     if (organization) {
                         account->addOrganization(*organization);
                     }
                 }
                 // The offset grows by the number of entries received, counting empty ones too: 20
                 // entries at offset 40 lead to 60. An empty page would repeat the same offset
                 // without end, so it stops the paging even if more is announced.
                 if (answer.moreAvailable && !answer.organizations.isEmpty()) {
                     getPublicOrganizations(offset + qint32(answer.organizations.size()));
                 }
             },
             [this, offset](const Error& error) {
                 logError("TLPGetPublicOrganizations", error);
                 if (error.isRetryable()) {
                     // The retry asks for the failed page again, and the organizations of earlier
                     // pages stay with the account.
                     retryLater(m_organizationsRetry, error,
                                [this, offset] { getPublicOrganizations(offset); });
                 } else {
                     m_organizationsRetry.backoff.reset();
                 }
             }),
         Options, 0, nullptr);
}

// Success installs a temporary account through updateAuthorization. A failure is neither retried
// nor shown here, but handed to the caller's function if there is one.
void AccountManager::authorizeTempAccount(const QString& token, ErrorFunction error)
{
    send(tl::Ptr<tl::auth::TLPAuthorizeTempAccount>::create(token),
         rpc::RpcCallbackEx<tl::auth::TLTempAuthorization>::create(
             [this](const tl::auth::TLTempAuthorization& answer) { updateAuthorization(answer); },
             [error](const Error& failure) {
                 logError("TLPAuthorizeTempAccount", failure);
                 if (error) {
                     error(failure);
                 }
             }),
         Options, 0, nullptr);
}

// The context is created from the organization and token in the answer, not from the arguments
// sent. Errors go to the caller, as in authorizeTempAccount.
void AccountManager::authorizeTempUser(qint32 organizationId, const QString& token, ErrorFunction error)
{
    send(tl::Ptr<tl::auth::TLPAuthorizeTempUser>::create(organizationId, token),
         rpc::RpcCallbackEx<tl::auth::TLTempUserAuthorization>::create(
             [this](const tl::auth::TLTempUserAuthorization& answer) { updateTempUserAuthorization(answer); },
             [error](const Error& failure) {
                 logError("TLPAuthorizeTempUser", failure);
                 if (error) {
                     error(failure);
                 }
             }),
         Options, 0, nullptr);
}

// At most one of the two functions runs: settings when a password is set, noPassword for any other
// type of answer. After an error neither runs and the user sees a message, so a caller must not
// wait for one of them.
void AccountManager::getPasswordSettings(std::function<void(const AccountPasswordSettings&)> settings,
                                         std::function<void()> noPassword)
{
    send(tl::Ptr<tl::account::TLPGetTwoAuthPasswordSettings>::create(),
         rpc::RpcCallbackEx<tl::account::TLTwoAuthPasswordSettings>::create(
             [settings, noPassword](const tl::account::TLTwoAuthPasswordSettings& answer) {
                 if (answer.typeId() == tl::account::TL_twoAuthPasswordSettings::TypeId) {
                     // The type id was compared just before, which is what makes this static cast
                     // valid.
                     const auto& set = static_cast<const tl::account::TL_twoAuthPasswordSettings&>(answer);
                     if (settings) {
                         settings(AccountPasswordSettings(
                             set.hint.toQString(), set.obfuscatedEmail.toQString(), set.flagConfirmed));
                     }
                 } else if (noPassword) {
                     noPassword();
                 }
             },
             [this](const Error& error) {
                 logError("TLPGetPasswordSettings", error);
                 m_host->showErrorMessage(QStringLiteral("Error happened"), QString());
             }),
         Options, 0, nullptr);
}

void AccountManager::verifyPassword(const QString& password, std::function<void()> valid,
                                    std::function<void()> invalid)
{
    send(tl::Ptr<tl::account::TLPVerifyTwoAuthPassword>::create(password),
         rpc::RpcCallbackEx<tl::account::TLVerifyTwoAuthPasswordResponse>::create(
             [valid, invalid](const tl::account::TLVerifyTwoAuthPasswordResponse& answer) {
                 if (answer.isValid) {
                     if (valid) {
                         valid();
                     }
                 } else if (invalid) {
                     invalid();
                 }
             },
             [this, invalid](const Error& error) {
                 logError("TLPVerifyPassword", error);
                 // These two codes are treated like a wrong password: invalid runs and no message
                 // is shown. Any other error shows the message and calls neither function, because
                 // it says nothing about the password.
                 if (error.code() == 51 || error.code() == 53) {
                     if (invalid) {
                         invalid();
                     }
                     return;
                 }
                 m_host->showErrorMessage(tr("Error happened"), QString());
             }),
         Options, 0, nullptr);
}

// May take several rounds, each started by the host after asking the user. A first call with force
// false and an empty password that fails with 51 asks for the password and calls again with force
// still false. If that call fails with 22, the host is asked to confirm and is given the password
// already entered.
void AccountManager::deleteAccount(bool force, const QString& password)
{
    send(tl::Ptr<tl::account::TLPDeleteAccount>::create(force, password),
         rpc::RpcCallbackEx<tl::auth::TLLogoutResponse>::create(
             [](const tl::auth::TLLogoutResponse&) {
                 // The account is gone: its authorization and what the program keeps of it go too,
                 // as on logging out.
                 if (CVAppManager* manager = CVAppManager::instance()) {
                     manager->restart(true);
                 }
             },
             [this, force, password](const Error& error) {
                 logError("TLPDeleteAccount", error);
                 // No code leads to an automatic retry; each one ends in a question or a message
                 // to the user.
                 switch (error.code()) {
                 case 51:
                     m_host->askAccountPassword(
                         [this, force](const QString& entered) { deleteAccount(force, entered); });
                     break;
                 case 22:
                 case 23:
                     m_host->confirmDeleteAccount(true, password);
                     break;
                 case 20:
                 case 52:
                     m_host->showMessage(tr("Unable to delete account right now. Please repeat later"),
                                         QStringLiteral("dlg_unable_delete_account"));
                     break;
                 default:
                     m_host->showErrorMessage(tr("Failed to delete account"),
                                              QStringLiteral("dlg_failed_delete_account"));
                     break;
                 }
             }),
         Options, 0, nullptr);
}

} // namespace cvd::base
