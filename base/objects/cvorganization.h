#pragma once

#include "base/objects/baseorgcategory.h"
#include "tl/core/tlptr.h"

#include <QMap>

#include <QSharedPointer>
#include <QString>
#include <array>

namespace tl {
class TLPhoto;
}
namespace tl::categories {
class TLOrganizationCategory;
class TLOrganizationSubcategory;
} // namespace tl::categories

namespace cvd::base {

class AbstractPhoto;
class PersistentAccount;
struct AccountRole;

// An organization the account knows: its texts, its registration state and the user's roles in
// it, its category and subcategory, and its logo in the ten photo sizes.
class CVOrganization
{
public:
    enum RegistrationState
    {
        NotAllowed = 0,
        Open = 1,
        Invited = 2,
        Registered = 3,
    };

    CVOrganization(PersistentAccount* account, qint32 id, const QString& name, const QString& description,
                   const QString& email, const QString& alias, bool editableProfiles,
                   tl::Ptr<tl::categories::TLOrganizationCategory> category,
                   tl::Ptr<tl::categories::TLOrganizationSubcategory> subcategory, tl::Ptr<tl::TLPhoto> photo,
                   qint32 registrationState);
    ~CVOrganization();

    CVOrganization(const CVOrganization&) = delete;
    CVOrganization& operator=(const CVOrganization&) = delete;

    PersistentAccount* account() const { return m_account; }
    qint32 id() const { return m_id; }
    const QString& name() const { return m_name; }
    const QString& description() const { return m_description; }
    const QString& email() const { return m_email; }
    const QString& alias() const { return m_alias; }
    bool editableProfiles() const { return m_editableProfiles; }
    qint32 registrationState() const { return m_registrationState; }
    const tl::Ptr<tl::TLPhoto>& photo() const { return m_photo; }
    const CVOrgCategory& category() const { return m_category; }
    const CVOrgSubcategory& subcategory() const { return m_subcategory; }

    void setName(const QString& name) { m_name = name; }
    void setDescription(const QString& description) { m_description = description; }
    void setEmail(const QString& email) { m_email = email; }
    void setAlias(const QString& alias) { m_alias = alias; }
    void setEditableProfiles(bool editable) { m_editableProfiles = editable; }
    void setCategory(const tl::Ptr<tl::categories::TLOrganizationCategory>& category);
    void setSubcategory(const tl::Ptr<tl::categories::TLOrganizationSubcategory>& subcategory);
    // Rebuilds the logo sizes; each tells the account once it has loaded.
    void setPhoto(tl::Ptr<tl::TLPhoto> photo);
    // The logo for a width among the avatar sizes, preferring one already loaded; null without a logo.
    QSharedPointer<AbstractPhoto> photo(int width) const;
    void setRegistrationState(qint32 state) { m_registrationState = state; }

    // This id is the server configuration's default organization.
    bool isDefault() const;
    // The active context is this organization's.
    bool isActive() const;

    void addRole(const QSharedPointer<AccountRole>& role);
    int removeRole(qint64 roleId) { return int(m_roles.remove(roleId)); }
    void clearRoles() { m_roles.clear(); }
    bool hasPermission(qint32 permission) const;
    const QMap<qint64, QSharedPointer<AccountRole>>& roles() const { return m_roles; }

private:
    PersistentAccount* m_account;
    qint32 m_id;
    QString m_name;
    QString m_description;
    QString m_email;
    QString m_alias;
    bool m_editableProfiles;
    CVOrgCategory m_category;
    CVOrgSubcategory m_subcategory;
    tl::Ptr<tl::TLPhoto> m_photo;
    std::array<QSharedPointer<AbstractPhoto>, 10> m_logo;
    qint32 m_registrationState;
    QMap<qint64, QSharedPointer<AccountRole>> m_roles;
};

} // namespace cvd::base
