#include "base/context/contextimpl.h"

#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/api/navigationstate.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/updates/transientupdateshandler.h"
#include "base/updates/userupdateshandler.h"
#include "core/applog.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcerrorcallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/business.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"
#include "tl/generated/users.h"

namespace cvd::base {

namespace {

constexpr rpc::RpcSendOptions SendOptions{5000, 3};

template <typename... Parts> void logError(const Parts&... parts)
{
    log(nullptr, LogLevel::Error, 0, parts...);
}

void showError(const QString& text)
{
    if (ApiUi* ui = ApiUi::instance()) {
        ui->showErrorMessage(text, QString());
    }
}

} // namespace

ContextImpl::ContextImpl(CVOrganization* organization)
    : m_organization(organization)
    , m_categoriesRetry(this)
{
    setUpdatesHandlers(std::make_unique<UserUpdatesHandler>(this),
                       std::make_unique<TransientUpdatesHandler>(this));
    m_categoriesRetry.setObjectName(QStringLiteral("categoriesRetryTimer"));
    m_categoriesRetry.setSingleShot(true);
    connect(&m_categoriesRetry, &QTimer::timeout, this, &ContextImpl::loadBusinessCategories);
}

ContextImpl::~ContextImpl()
{
    m_categoriesRequest.cancel();
    cancelAll();
}

qint32 ContextImpl::organizationId() const
{
    return m_organization->id();
}

IOrganizationContext* ContextImpl::context() const
{
    return const_cast<ContextImpl*>(this);
}

bool ContextImpl::profilesEditable() const
{
    return m_organization->editableProfiles();
}

QString ContextImpl::organizationName() const
{
    return m_organization->name();
}

bool ContextImpl::knowsPeer(const PeerId& peer) const
{
    return model()->peer(peer) != nullptr;
}

void ContextImpl::onActivated()
{
    apiWrapper()->updateNavigationState(NavigationState{});
}

void ContextImpl::notifyOrganizationUpdated()
{
    if (PersistentAccount* account = m_organization->account()) {
        account->notifyOrganizationUpdated(m_organization);
    }
    const CVAppManager* manager = CVAppManager::instance();
    if (manager != nullptr && manager->host() != nullptr) {
        manager->host()->refreshMainWindow();
    }
}

void ContextImpl::reload()
{
    if (model()->selfUser() != nullptr) {
        loadSelfDetails();
    } else {
        auto request = tl::Ptr<tl::users::TLPGetUsers>::create();
        request->users.append(tl::Ptr<tl::TL_inputUserSelf>::create());
        send(request,
             rpc::RpcCallbackEx<tl::users::TLUsers>::create(
                 [this](const tl::users::TLUsers& answer) {
                     if (answer.users.isEmpty()) {
                         logError("TLPGetUsers(self) not found");
                         return;
                     }
                     for (const tl::Ptr<tl::TLUser>& user : answer.users) {
                         model()->addUser(user, true);
                     }
                     if (model()->selfUser() != nullptr) {
                         loadSelfDetails();
                     }
                 },
                 [](const Error& error) {
                     logError("TLPGetUsers(self)", error.toString());
                     showError(tr("Failed to get user info."));
                 }),
             SendOptions, 0);
    }
    loadBusinessCategories();
    controller()->loadContacts();
    startUpdates();
}

void ContextImpl::loadSelfDetails()
{
    CVUser* self = model()->selfUser();
    apiWrapper()->getFullUser(self);
    apiWrapper()->getBusinessProfile(self, {});
    apiWrapper()->getExtendedUserProfile(self, {});
}

void ContextImpl::loadBusinessCategories()
{
    m_categoriesRetry.stop();
    model()->businessCategories().clear();
    m_categoriesRequest = send(tl::Ptr<tl::business::TLPGetBusinessCategories>::create(),
                               rpc::RpcCallbackEx<tl::business::TLBusinessCategoriesResponse>::create(
                                   [this](const tl::business::TLBusinessCategoriesResponse& answer) {
                                       m_categoriesBackoff.reset();
                                       BusinessCategoryList& list = model()->businessCategories();
                                       for (const tl::Ptr<tl::business::TLBusinessCategory>& category :
                                            answer.businessCategories) {
                                           list.add(category->id.value, category->name.toQString());
                                       }
                                   },
                                   [this](const Error& error) { onBusinessCategoriesFailed(error); }),
                               SendOptions, 0);
}

void ContextImpl::onBusinessCategoriesFailed(const Error& error)
{
    logError("TLPGetBusinessCategories", error.toString());
    if (error.isRetryable()) {
        m_categoriesRetry.start(m_categoriesBackoff.nextDelayMs(error));
        return;
    }
    m_categoriesBackoff.reset();
    showError(QStringLiteral("Failed to load data."));
}

void ContextImpl::cancelRequests()
{
    m_categoriesRetry.stop();
    m_categoriesRequest.cancel();
    cancelAll();
}

void ContextImpl::confirmReceivedMessages(CVPeerData* peer, qint32 maxId)
{
    send(tl::Ptr<tl::messages::TLPReceiveMessages>::create(peer->inputPeer(), maxId),
         QSharedPointer<rpc::RpcErrorCallbackEx>::create(
             [](const Error& error) { logError("TLPReceiveMessages", error.toString()); }),
         SendOptions, 0);
}

} // namespace cvd::base
