/*
 * Turns a role received from the server into the program's own form, replacing each permission's
 * constructor id by a small fixed number. fromTL() walks the received list and relies on
 * permissionNumber() for the mapping.
 */
#include "base/manager/accountrole.h"

#include "tl/generated/administration.h"

namespace cvd::base {

namespace adm = tl::administration;

int AccountRole::permissionNumber(quint32 permissionTypeId)
{
    switch (permissionTypeId) {
    case adm::TL_permissionEditRole::TypeId:
        return 1;
    case adm::TL_permissionManageRole::TypeId:
        return 2;
    case adm::TL_permissionEditUserProfile::TypeId:
        return 3;
    case adm::TL_permissionCreateChannel::TypeId:
        return 4;
    case adm::TL_permissionEditBusinessCategories::TypeId:
        return 5;
    case adm::TL_permissionEditOrganizationSettings::TypeId:
        return 6;
    case adm::TL_permissionInviteUserToOrganization::TypeId:
        return 7;
    case adm::TL_permissionStartP2PCall::TypeId:
        return 8;
    case adm::TL_permissionEditListedChannels::TypeId:
        return 9;
    case adm::TL_permissionStartConferenceCall::TypeId:
        return 10;
    case adm::TL_permissionManageSubscriptions::TypeId:
        return 11;
    case adm::TL_permissionManageTickets::TypeId:
        return 12;
    case adm::TL_permissionReportSpam::TypeId:
        return 13;
    case adm::TL_permissionEditServerConfiguration::TypeId:
        return 14;
    case adm::TL_permissionBlockUser::TypeId:
        return 15;
    case adm::TL_permissionSendBroadcast::TypeId:
        return 16;
    case adm::TL_permissionEditSubscriptions::TypeId:
        return 17;
    default:
        // Zero is no permission of its own: different constructors without a number all end up
        // here and cannot be told apart afterwards.
        return 0;
    }
}

QSharedPointer<AccountRole> AccountRole::fromTL(const adm::TLAccountRole& role)
{
    auto result = QSharedPointer<AccountRole>::create();
    result->id = role.id;
    result->name = role.name.toQString();
    for (const tl::Ptr<adm::TLPermission>& permission : role.permissions) {
        // Null entries are skipped before typeId() is read. The set merges repeats, so two
        // unnumbered permissions and one TL_permissionManageRole leave {0, 2}.
        if (permission) {
            result->permissions.insert(permissionNumber(permission->typeId()));
        }
    }
    // The result shares nothing with the permission objects, since just their numbers were stored.
    return result;
}

} // namespace cvd::base
