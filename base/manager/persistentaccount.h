#pragma once

#include "base/manager/account.h"
#include "base/objects/notificationssettings.h"
#include "tl/core/tlptr.h"

#include <QMap>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace tl {
class TLAccount;
class TLAccountNotifySettings;
class TLPhoto;
} // namespace tl
namespace tl::organization {
class TLOrganization;
}

namespace cvd::base {

class CVOrganization;
struct AccountRole;

// The account of a signed-in user: its organizations, global roles, account-wide notification
// settings and business-profile state. The application manager keeps one context per organization
// in which the user is registered.
class PersistentAccount : public Account
{
public:
    explicit PersistentAccount(qint64 id = 0);
    ~PersistentAccount() override;

    bool isPersistent() const override { return true; }
    PersistentAccount* asPersistent() override { return this; }
    bool isTemporary() const override { return false; }
    TempAccount* asTemporary() override { return nullptr; }
    bool canUseMeetings() const override;
    bool canUseBusinessProfiles() const override;
    bool canUseCalls() const override;
    bool hasHomeScreen() const override;

    // Refused, with a log line, for another account's id. Roles whose decoding fails are skipped.
    void update(const tl::TLAccount& account);
    void addOrganization(const tl::organization::TLOrganization& organization);
    // An organization of this account made from the object, not registered with it.
    QSharedPointer<CVOrganization> makeOrganization(const tl::organization::TLOrganization& organization);
    void updateOrganization(const tl::organization::TLOrganization& organization);
    CVOrganization* organization(qint32 id) const;
    QSharedPointer<CVOrganization> sharedOrganization(qint32 id) const { return m_organizations.value(id); }
    QList<QSharedPointer<CVOrganization>> organizations() const { return m_organizations.values(); }

    void joinOrganization(qint32 id, const QString& organizationToken);
    void leaveOrganization(qint32 id);
    void setOrganizationName(qint32 id, const QString& name);
    void setOrganizationPhoto(qint32 id, const tl::Ptr<tl::TLPhoto>& photo);
    void setOrganizationRegistrationState(qint32 id, qint32 state);
    void notifyOrganizationUpdated(CVOrganization* organization);

    void addGlobalRole(const QSharedPointer<AccountRole>& role);
    void removeGlobalRole(qint64 roleId) { m_globalRoles.remove(roleId); }
    const QMap<qint64, QSharedPointer<AccountRole>>& globalRoles() const { return m_globalRoles; }

    bool isBusinessProfileActive() const;
    void setBusinessProfileActive(bool active);

    void applyNotifySettings(const tl::TLAccountNotifySettings& settings);
    void resetNotifySettings() { m_notifySettings.reset(); }
    NotificationsSettings* notifySettings() { return &m_notifySettings; }

    qint32 seq() const { return m_seq; }
    void setSeq(qint32 seq) { m_seq = seq; }
    // The account stream's unread total, as its state and differences give it.
    qint32 unreadCount() const { return m_unreadCount; }
    void setUnreadCount(qint32 count) { m_unreadCount = count; }

    static qint32 registrationStateOf(quint32 registrationStateTypeId);

private:
    // Runs the change on the organization of the id, then tells the subscribers.
    void changeOrganization(qint32 id, const std::function<void(CVOrganization&)>& change);

    QMap<qint64, QSharedPointer<AccountRole>> m_globalRoles;
    bool m_businessProfileActive = false;
    NotificationsSettings m_notifySettings;
    QMap<qint32, QSharedPointer<CVOrganization>> m_organizations;
    qint32 m_seq = 0;
    qint32 m_unreadCount = 0;
};

} // namespace cvd::base
