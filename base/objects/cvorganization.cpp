#include "base/objects/cvorganization.h"

#include "base/manager/accountrole.h"
#include "core/globalconfig.h"

namespace cvd::base {

CVOrganization::CVOrganization(PersistentAccount* account, qint32 id, const QString& name,
                               const QString& description, const QString& email, const QString& alias,
                               bool editableProfiles,
                               QSharedPointer<tl::categories::TLOrganizationCategory> category,
                               QSharedPointer<tl::categories::TLOrganizationSubcategory> subcategory,
                               QSharedPointer<tl::TLPhoto> photo, qint32 registrationState)
    : m_account(account)
    , m_id(id)
    , m_name(name)
    , m_description(description)
    , m_email(email)
    , m_alias(alias)
    , m_editableProfiles(editableProfiles)
    , m_category(std::move(category))
    , m_subcategory(std::move(subcategory))
    , m_photo(std::move(photo))
    , m_registrationState(registrationState)
{}

void CVOrganization::setCategory(QSharedPointer<tl::categories::TLOrganizationCategory> category)
{
    m_category = std::move(category);
}

void CVOrganization::setSubcategory(QSharedPointer<tl::categories::TLOrganizationSubcategory> subcategory)
{
    m_subcategory = std::move(subcategory);
}

bool CVOrganization::isDefault() const
{
    return m_id == config::serverConfig().defaultOrganizationId;
}

void CVOrganization::addRole(const QSharedPointer<AccountRole>& role)
{
    m_roles.insert(role->id, role);
}

bool CVOrganization::hasPermission(qint32 permission) const
{
    for (const QSharedPointer<AccountRole>& role : m_roles) {
        if (role->permissions.contains(permission)) {
            return true;
        }
    }
    return false;
}

} // namespace cvd::base
