/*
 * Keeps a signed-in account's organizations, roles and notification settings in step with server
 * objects and local actions, and tells subscribers of changes. Organizations live in one map by id
 * and are changed in place, so pointers to them stay valid across updates. Adding, updating or
 * joining an organization also calls the application manager to create its context, while leaving
 * one or destroying the account removes it. Most single-field setters go through
 * changeOrganization, which applies the change before it notifies.
 */
#include "base/manager/persistentaccount.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountrole.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/logcategories.h"
#include "base/manager/persistentaccountsubscriber.h"
#include "base/objects/cvorganization.h"
#include "core/applog.h"
#include "core/cvexception.h"
#include "core/globalconfig.h"
#include "tl/generated/administration.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

namespace org = tl::organization;

// May be null, so each use that touches contexts checks it first; the account data and
// notifications work without a manager.
CVAppManager* manager()
{
    return CVAppManager::instance();
}

QString emailText(const tl::Ptr<tl::TLEmail>& email)
{
    return email ? email->address.toQString() : QString();
}

// An organization object without a state gives 0, whereas a state of an unknown type gives
// NotAllowed through registrationStateOf.
qint32 registrationStateFrom(const org::TLOrganization& organization)
{
    return organization.registrationState
               ? PersistentAccount::registrationStateOf(organization.registrationState->typeId())
               : 0;
}

} // namespace

PersistentAccount* PersistentAccountSubscriber::account() const
{
    Account* watched = AccountSubscriber::account();
    return watched != nullptr ? watched->asPersistent() : nullptr;
}

PersistentAccount::PersistentAccount(qint64 id)
    : Account(id)
{}

// The organizations are still in the map while this body runs, so a subscriber can look them up by
// id. Each one loses its context before subscribers hear of its removal.
PersistentAccount::~PersistentAccount()
{
    const QList<QSharedPointer<CVOrganization>> organizations = m_organizations.values();
    for (const QSharedPointer<CVOrganization>& organization : organizations) {
        if (manager() != nullptr) {
            manager()->removeContext(organization->id(), false);
        }
        forEachPersistentSubscriber([&organization](PersistentAccountSubscriber* subscriber) {
            subscriber->onOrganizationRemoved(organization.data());
        });
    }
}

// Meetings depend on the default organization named by the server configuration, not on whichever
// organization is in use. If the account does not hold it, the answer is false.
bool PersistentAccount::canUseMeetings() const
{
    const CVOrganization* organization = this->organization(config::serverConfig().defaultOrganizationId);
    return config::hasFeature(config::Feature::Meetings) && organization != nullptr &&
           organization->registrationState() == CVOrganization::Registered;
}

bool PersistentAccount::canUseBusinessProfiles() const
{
    return config::hasFeature(config::Feature::BusinessProfiles);
}

bool PersistentAccount::canUseCalls() const
{
    return config::hasFeature(config::Feature::ScheduledCalls);
}

bool PersistentAccount::hasHomeScreen() const
{
    return config::hasFeature(config::Feature::HomeScreen);
}

qint32 PersistentAccount::registrationStateOf(quint32 registrationStateTypeId)
{
    switch (registrationStateTypeId) {
    case org::TL_registrationStateRegistrationOpen::TypeId:
        return CVOrganization::Open;
    case org::TL_registrationStateRegistrationInvited::TypeId:
        return CVOrganization::Invited;
    case org::TL_registrationStateRegistered::TypeId:
        return CVOrganization::Registered;
    default:
        return CVOrganization::NotAllowed;
    }
}

// Adds or refreshes what the object lists; organizations it leaves out stay in the map. An
// organization found in both lists is added by the first and updated by the second, so the invited
// entry has the last word on its fields.
void PersistentAccount::update(const tl::TLAccount& account)
{
    if (id() != account.id) {
        AppLog::instance()->write(nullptr, LogLevel::Critical, false, 0,
                                  "PersistentAccount::update() different account id");
        return;
    }
    const auto addOrUpdate = [this](const tl::Ptr<org::TLOrganization>& organization) {
        if (!organization) {
            return;
        }
        if (m_organizations.contains(organization->id)) {
            updateOrganization(*organization);
        } else {
            addOrganization(*organization);
        }
    };
    // Joined organizations come first because adding them asks the manager for the contexts that
    // the user loop looks up.
    for (const tl::Ptr<org::TLOrganization>& organization : account.joinedOrganizations) {
        addOrUpdate(organization);
    }
    // The users the account knows join the registries of their organizations' contexts.
    for (const tl::Ptr<tl::TLUser>& user : account.users) {
        if (Context* context = user ? findContext(user->organizationId) : nullptr) {
            context->model()->addUser(user, false);
        }
    }
    for (const tl::Ptr<org::TLOrganization>& organization : account.invitedOrganizations) {
        addOrUpdate(organization);
    }
    // Organization roles are rebuilt from the object on each update, so a role that was taken away
    // disappears. Clearing must follow the organization loops and precede the role loop.
    for (const QSharedPointer<CVOrganization>& organization : std::as_const(m_organizations)) {
        organization->clearRoles();
    }
    for (const tl::Ptr<tl::administration::TLMembership>& membership : account.roles) {
        if (!membership || !membership->role || !membership->context) {
            continue;
        }
        QSharedPointer<AccountRole> role;
        // A role that cannot be decoded throws. Catching it here, inside the loop, costs only that
        // membership and lets the rest of the update go on.
        try {
            role = AccountRole::fromTL(*membership->role);
        } catch (const CVException& e) {
            log(logcat::AccountManager, LogLevel::Error, 0,
                "PersistentAccount::update() role skipped:", e.what());
            continue;
        }
        // The type id is compared before the cast, since static_cast itself checks nothing. Roles
        // for an organization not in the map, or with another context type, are dropped.
        const quint32 contextType = membership->context->typeId();
        if (contextType == tl::administration::TL_roleContextOrganization::TypeId) {
            const auto& context =
                static_cast<const tl::administration::TL_roleContextOrganization&>(*membership->context);
            if (CVOrganization* organization = this->organization(context.organizationId)) {
                organization->addRole(role);
            }
        } else if (contextType == tl::administration::TL_roleContextGlobal::TypeId) {
            m_globalRoles.insert(role->id, role);
        }
    }
    notifyAccountUpdated();
}

void PersistentAccount::addOrganization(const org::TLOrganization& tlOrganization)
{
    // An organization already held is left as it is, without an update or a notification;
    // updateOrganization is the way to refresh it.
    if (m_organizations.contains(tlOrganization.id)) {
        return;
    }
    const QSharedPointer<CVOrganization> organization = makeOrganization(tlOrganization);
    // The map entry must exist before the manager and subscribers are called, so that a lookup by
    // id from either finds the organization.
    m_organizations.insert(organization->id(), organization);
    if (manager() != nullptr) {
        manager()->createContext(organization.data());
    }
    forEachPersistentSubscriber([&organization](PersistentAccountSubscriber* subscriber) {
        subscriber->onOrganizationAdded(organization.data());
    });
}

QSharedPointer<CVOrganization> PersistentAccount::makeOrganization(const org::TLOrganization& tlOrganization)
{
    return QSharedPointer<CVOrganization>::create(
        this, tlOrganization.id, tlOrganization.name.toQString(), tlOrganization.description.toQString(),
        emailText(tlOrganization.email), tlOrganization.alias.toQString(), tlOrganization.editableProfiles,
        tlOrganization.category, tlOrganization.subcategory, tlOrganization.photo,
        registrationStateFrom(tlOrganization));
}

void PersistentAccount::updateOrganization(const org::TLOrganization& tlOrganization)
{
    CVOrganization* organization = this->organization(tlOrganization.id);
    if (organization == nullptr) {
        return;
    }
    organization->setName(tlOrganization.name.toQString());
    organization->setDescription(tlOrganization.description.toQString());
    organization->setEmail(emailText(tlOrganization.email));
    organization->setAlias(tlOrganization.alias.toQString());
    organization->setEditableProfiles(tlOrganization.editableProfiles);
    organization->setCategory(tlOrganization.category);
    organization->setSubcategory(tlOrganization.subcategory);
    organization->setPhoto(tlOrganization.photo);
    organization->setRegistrationState(registrationStateFrom(tlOrganization));
    if (manager() != nullptr) {
        // The registration state set above may have changed, so the manager is asked again on each
        // update. createContext must therefore accept an organization that already has a context.
        manager()->createContext(organization);
    }
    notifyOrganizationUpdated(organization);
}

// Null for an unknown id, since value() then gives an empty shared pointer. The map keeps
// ownership; use sharedOrganization to hold the object longer.
CVOrganization* PersistentAccount::organization(qint32 id) const
{
    return m_organizations.value(id).data();
}

// Persistent subscribers hear of any organization, plain ones only of the default one, as an
// account update. For the default organization a persistent subscriber thus gets two calls:
// onOrganizationUpdated, then onAccountUpdated.
void PersistentAccount::notifyOrganizationUpdated(CVOrganization* organization)
{
    const bool isDefault = organization->isDefault();
    forEachSubscriber([organization, isDefault](AccountSubscriber* subscriber) {
        if (subscriber->isPersistentSubscriber()) {
            subscriber->asPersistentSubscriber()->onOrganizationUpdated(organization);
        }
        if (isDefault) {
            subscriber->onAccountUpdated();
        }
    });
}

// The change runs at once, before this returns, which is why the setters' lambdas may capture
// their arguments by reference. An unknown id does nothing and notifies nobody.
void PersistentAccount::changeOrganization(qint32 id, const std::function<void(CVOrganization&)>& change)
{
    CVOrganization* organization = this->organization(id);
    if (organization == nullptr) {
        return;
    }
    change(*organization);
    notifyOrganizationUpdated(organization);
}

void PersistentAccount::joinOrganization(qint32 id, const QString& organizationToken)
{
    CVOrganization* organization = this->organization(id);
    if (organization == nullptr) {
        return;
    }
    // The state is set first, so the manager and subscribers already see a registered
    // organization. The context is created before its token is set, and onOrganizationJoined comes
    // last, when both steps are done.
    organization->setRegistrationState(CVOrganization::Registered);
    notifyOrganizationUpdated(organization);
    if (manager() != nullptr) {
        manager()->createContext(organization);
        manager()->setContextToken(id, organizationToken);
    }
    forEachPersistentSubscriber([organization](PersistentAccountSubscriber* subscriber) {
        subscriber->onOrganizationJoined(organization);
    });
}

void PersistentAccount::leaveOrganization(qint32 id)
{
    CVOrganization* organization = this->organization(id);
    if (organization == nullptr) {
        return;
    }
    // The organization stays in the map as Open, so it can be joined again by id. Only its context
    // goes, and onOrganizationLeft follows that removal; onOrganizationRemoved is not sent.
    organization->setRegistrationState(CVOrganization::Open);
    notifyOrganizationUpdated(organization);
    if (manager() != nullptr) {
        manager()->removeContext(id, true);
    }
    forEachPersistentSubscriber([organization](PersistentAccountSubscriber* subscriber) {
        subscriber->onOrganizationLeft(organization);
    });
}

void PersistentAccount::setOrganizationName(qint32 id, const QString& name)
{
    changeOrganization(id, [&name](CVOrganization& organization) { organization.setName(name); });
}

void PersistentAccount::setOrganizationPhoto(qint32 id, const tl::Ptr<tl::TLPhoto>& photo)
{
    changeOrganization(id, [&photo](CVOrganization& organization) { organization.setPhoto(photo); });
}

// Changes the state and notifies, but neither creates nor removes a context as joinOrganization
// and leaveOrganization do.
void PersistentAccount::setOrganizationRegistrationState(qint32 id, qint32 state)
{
    changeOrganization(id,
                       [state](CVOrganization& organization) { organization.setRegistrationState(state); });
}

void PersistentAccount::addGlobalRole(const QSharedPointer<AccountRole>& role)
{
    // A role with the same id is replaced. Subscribers are not told; a caller that needs them to
    // know must notify them itself.
    m_globalRoles.insert(role->id, role);
}

bool PersistentAccount::isBusinessProfileActive() const
{
    // With the feature off this is false even if the stored flag is true, and the flag shows again
    // once the feature is on.
    return config::hasFeature(config::Feature::BusinessProfiles) && m_businessProfileActive;
}

void PersistentAccount::setBusinessProfileActive(bool active)
{
    // Compares the stored flag, not isBusinessProfileActive(), so a change is kept and announced
    // even while the feature is off.
    if (m_businessProfileActive == active) {
        return;
    }
    m_businessProfileActive = active;
    notifyAccountUpdated();
}

void PersistentAccount::applyNotifySettings(const tl::TLAccountNotifySettings& settings)
{
    // Settings without a state become a default-constructed one, which then overwrites what was
    // stored for that level.
    const NotifySettingState state =
        settings.state ? NotifySettingState::fromTL(*settings.state) : NotifySettingState();
    // Each peer type has its own slot: settings for channels, for example, go to slot 2 and leave
    // 0, 1 and 3 as they were. The "all" type sets the general state instead. An unknown type
    // stores nothing, yet subscribers are still notified.
    switch (settings.typeId()) {
    case tl::TL_accountNotifySettingsUsers::TypeId:
        m_notifySettings.setSettingsFor(0, state);
        break;
    case tl::TL_accountNotifySettingsChats::TypeId:
        m_notifySettings.setSettingsFor(1, state);
        break;
    case tl::TL_accountNotifySettingsChannels::TypeId:
        m_notifySettings.setSettingsFor(2, state);
        break;
    case tl::TL_accountNotifySettingsEmails::TypeId:
        m_notifySettings.setSettingsFor(3, state);
        break;
    case tl::TL_accountNotifySettingsAll::TypeId:
        m_notifySettings.setGeneral(state);
        break;
    default:
        break;
    }
    notifyAccountUpdated();
}

} // namespace cvd::base
