#pragma once

#include <QSet>
#include <QSharedPointer>
#include <QString>

namespace tl::administration {
class TLAccountRole;
}

namespace cvd::base {

// A role granted to the account: its id, its name and the permission numbers it grants.
struct AccountRole
{
    qint64 id = 0;
    QString name;
    QSet<int> permissions;

    // Throws the decoding exceptions when the name has no string data.
    static QSharedPointer<AccountRole> fromTL(const tl::administration::TLAccountRole& role);
    // The number of a permission constructor, 0 for those without one.
    static int permissionNumber(quint32 permissionTypeId);
};

} // namespace cvd::base
