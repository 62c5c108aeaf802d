#include "base/updates/accountupdateshandler.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountrole.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuser.h"
#include "base/updates/differencecallback.h"
#include "base/updates/logcategories.h"
#include "core/applog.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "rpc/rpcresultcallback.h"
#include "tl/core/error.h"
#include "tl/generated/administration.h"
#include "tl/generated/auth.h"
#include "tl/generated/bot.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QCoreApplication>

namespace cvd::base {

namespace {

constexpr rpc::RpcSendOptions Options{5000, 3};

void trace(const char* text)
{
    log(logcat::UpdatesAccount, LogLevel::Info, 1, text);
}

void notFound(const char* kind, qint32 organizationId)
{
    log(logcat::UpdatesAccount, LogLevel::Error, 0,
        QStringLiteral("[update] %1, organization with id = %2 not found")
            .arg(QLatin1String(kind))
            .arg(organizationId));
}

QString tr(const char* text)
{
    return QCoreApplication::translate("AccountUpdatesHandler", text);
}

QString sessionText(const char* text, const tl::auth::TLAuthSession& session)
{
    const auto& info = static_cast<const tl::auth::TL_authSession&>(session);
    return tr(text).arg(info.appTitle.toQString(), info.deviceTitle.toQString(),
                        info.authLocation.toQString());
}

Context* contextOf(qint32 organizationId)
{
    CVAppManager* manager = CVAppManager::instance();
    return manager != nullptr ? manager->findContext(organizationId) : nullptr;
}

} // namespace

AccountUpdatesHandler::AccountUpdatesHandler(PersistentAccount* account, AppManagerHost* host)
    : m_account(account)
    , m_host(host)
{}

AccountUpdatesHandler::~AccountUpdatesHandler() = default;

void AccountUpdatesHandler::writeLog(LogLevel level, quint8 verbosity, const QString& text) const
{
    log(logcat::UpdatesAccount, level, verbosity, text);
}

void AccountUpdatesHandler::resetState()
{
    setLocalSeq(-1);
    m_account->setUnreadCount(0);
}

AsyncOp AccountUpdatesHandler::sendStateRequest()
{
    using Callback = rpc::RpcResultCallback<AccountUpdatesHandler, void, tl::updates::TLAccountState>;
    return send(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                QSharedPointer<Callback>::create(this, &AccountUpdatesHandler::onUpdatesState,
                                                 &AccountUpdatesHandler::onUpdatesStateError),
                Options, 0, nullptr);
}

AsyncOp AccountUpdatesHandler::sendDifferenceRequest()
{
    using Callback = DifferenceCallback<AccountUpdatesHandler, AccountStream>;
    return send(tl::Ptr<tl::updates::TLPGetAccountDifference>::create(localSeq()),
                QSharedPointer<Callback>::create(this, &AccountUpdatesHandler::onUpdatesDifferenceError),
                Options, 0, nullptr);
}

void AccountUpdatesHandler::clearPending()
{
    cancelAll();
    dropPending();
}

void AccountUpdatesHandler::addEntities(
    const tl::core::TLptrVector<tl::organization::TLOrganization>& organizations)
{
    for (const tl::Ptr<tl::organization::TLOrganization>& organization : organizations) {
        m_account->addOrganization(*organization);
    }
}

void AccountUpdatesHandler::takeDifferenceState(const tl::updates::TL_accountState& state)
{
    m_account->setUnreadCount(state.unreadCount);
}

void AccountUpdatesHandler::noDifferences()
{
    writeLog(LogLevel::Info, 1, QStringLiteral("no differences"));
}

void AccountUpdatesHandler::processUpdate(const tl::Ptr<tl::updates::TLAccountUpdate>& update)
{
    AbstractAccountUpdatesHandler::process(*update);
}

void AccountUpdatesHandler::onUpdatesDifferenceError(const Error& error)
{
    const qint32 missed = errorCodeForTypeId(tl::TL_errorInternalServerErrorMissedAccountUpdates::TypeId);
    if (!differenceFailed("TLPGetAccountDifference", error, missed)) {
        return;
    }
    log(logcat::UpdatesAccount, LogLevel::Critical, 0, "missed account updates");
    // Not from inside this handler's own callback: the logout deletes the handler.
    QMetaObject::invokeMethod(
        CVAppManager::instance(),
        [] {
            if (CVAppManager* manager = CVAppManager::instance()) {
                manager->logout();
            }
        },
        Qt::QueuedConnection);
}

void AccountUpdatesHandler::onUpdatesState(const tl::updates::TLAccountState& state)
{
    const auto& accountState = static_cast<const tl::updates::TL_accountState&>(state);
    logState(accountState.seq, localSeq(), accountState.unreadCount);
    setLocalSeq(accountState.seq);
    m_account->setUnreadCount(accountState.unreadCount);
    requestDifference();
}

void AccountUpdatesHandler::onUpdatesStateError(const Error& error)
{
    stateFailed("TLPGetAccountState", error);
}

void AccountUpdatesHandler::notify(const QString& text)
{
    if (m_host != nullptr) {
        m_host->showTextNotification(text);
    }
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateTwoAuthPasswordChanged& update)
{
    trace("[update] PasswordChanged");
    const auto& info = static_cast<const tl::auth::TL_authSession&>(*update.info);
    const AuthKeyPtr& key = config::currentAuthKey().key;
    if (key && quint64(qint64(info.authKeyId)) == key->id()) {
        return;
    }
    notify(sessionText(
        "Your account password settings has been changed.\nApplication: %1\nDevice: %2\nLocation: %3",
        *update.info));
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateTwoAuthEmailConfirmed&)
{
    trace("[update] EmailConfirmed");
}

void AccountUpdatesHandler::changeRoles(const tl::administration::TLRoleContext& context, const char* kind,
                                        const std::function<void(CVOrganization&)>& inOrganization,
                                        const std::function<void()>& global)
{
    switch (context.typeId()) {
    case tl::administration::TL_roleContextOrganization::TypeId: {
        const qint32 id =
            static_cast<const tl::administration::TL_roleContextOrganization&>(context).organizationId;
        CVOrganization* organization = m_account->organization(id);
        if (organization == nullptr) {
            notFound(kind, id);
            return;
        }
        inOrganization(*organization);
        if (Context* organizationContext = contextOf(id)) {
            organizationContext->notifyRolesChanged();
        }
        break;
    }
    case tl::administration::TL_roleContextGlobal::TypeId:
        global();
        break;
    default:
        break;
    }
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateRoleRevoked& update)
{
    trace("[update] RoleRevoked");
    const qint64 roleId = update.roleId;
    changeRoles(
        *update.context, "RoleRevoked",
        [roleId](CVOrganization& organization) { organization.removeRole(roleId); },
        [this, roleId] { m_account->removeGlobalRole(roleId); });
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateRoleGranted& update)
{
    trace("[update] RoleGranted");
    const QSharedPointer<AccountRole> role = AccountRole::fromTL(*update.role);
    changeRoles(
        *update.context, "RoleGranted", [role](CVOrganization& organization) { organization.addRole(role); },
        [this, role] { m_account->addGlobalRole(role); });
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateResetNotifySettings&)
{
    trace("[update] ResetNotifySettings");
    m_account->resetNotifySettings();
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateOrganizationSettingsUpdated&)
{
    trace("[update] OrganizationSettingsUpdated");
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateOrganizationPhoto& update)
{
    trace("[update] OrganizationPhoto");
    m_account->setOrganizationPhoto(update.organizationId, update.photo);
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateOrganizationName& update)
{
    trace("[update] OrganizationName");
    m_account->setOrganizationName(update.organizationId, update.name.toQString());
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateOrganizationCreated&)
{
    trace("[update] OrganizationCreated");
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateNotifySettings& update)
{
    trace("[update] NotifySettings");
    m_account->applyNotifySettings(*update.notifySettings);
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateNewInvitation& update)
{
    trace("[update] NewInvitation");
    CVOrganization* organization = m_account->organization(update.organizationId);
    if (organization == nullptr) {
        notFound("NewInvitation", update.organizationId);
        return;
    }
    m_account->setOrganizationRegistrationState(update.organizationId, 2);
    const QString name = organization->name();
    notify(tr("You are invited to community \"%1\".").arg(name));
    if (m_showInvitation) {
        m_showInvitation(update.organizationId, name);
    }
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateNewAuthorization& update)
{
    trace("[update] NewAuthorization");
    const auto& session = static_cast<const tl::auth::TL_authSession&>(*update.session);
    AppLog* log = AppLog::instance();
    log->write(logcat::UpdatesAccount, LogLevel::Info, false, 1,
               "authKeyId =", session.authKeyId.toHexString());
    log->write(logcat::UpdatesAccount, LogLevel::Info, false, 1, "appTitle  =", session.appTitle.toQString());
    log->write(logcat::UpdatesAccount, LogLevel::Info, false, 1,
               "device    =", session.deviceTitle.toQString());
    log->write(logcat::UpdatesAccount, LogLevel::Info, false, 1,
               "location  =", session.authLocation.toQString());
    notify(sessionText("New authorization detected\nApplication: %1\nDevice: %2\nLocation: %3", session));
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateLeaveOrganization& update)
{
    trace("[update] LeaveOrganization");
    CVOrganization* organization = m_account->organization(update.organizationId);
    if (organization == nullptr) {
        notFound("LeaveOrganization", update.organizationId);
        return;
    }
    const QString name = organization->name();
    m_account->leaveOrganization(update.organizationId);
    notify(tr("You just leaved community \"%1\"").arg(name));
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateJoinOrganization& update)
{
    trace("[update] JoinOrganization");
    m_account->joinOrganization(update.organizationId, update.organizationToken.toQString());
    CVOrganization* organization = m_account->organization(update.organizationId);
    if (organization == nullptr) {
        notFound("JoinOrganization", update.organizationId);
        return;
    }
    notify(tr("You just joined community \"%1\"").arg(organization->name()));
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateInvitationDeclined& update)
{
    trace("[update] InvitationDeclined");
    m_account->setOrganizationRegistrationState(update.organizationId, 0);
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateEmpty&)
{
    log(logcat::UpdatesAccount, LogLevel::Warn, 0, "[update] empty update");
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateBusinessProfileUpgraded&)
{
    trace("[update] BusinessProfileUpgraded");
    m_account->setBusinessProfileActive(true);
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateBusinessProfileDowngraded&)
{
    trace("[update] BusinessProfileDowngraded");
    m_account->setBusinessProfileActive(false);
}

void AccountUpdatesHandler::process(tl::updates::TL_accountUpdateBotInfo& update)
{
    const tl::bot::TL_botInfo* info = update.info->asBotInfo();
    if (info == nullptr) {
        return;
    }
    for (const QSharedPointer<CVOrganization>& organization : m_account->organizations()) {
        Context* context = contextOf(organization->id());
        if (context == nullptr) {
            continue;
        }
        CVUser* user = context->model()->user(qint64(qint32(update.botId)));
        if (user != nullptr && user->isBot()) {
            user->botInfo()->update(*info);
            context->queueFullPeerUpdate(user);
        }
    }
}

} // namespace cvd::base
