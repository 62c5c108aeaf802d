#pragma once

#include "models/usersproxymodel.h"

namespace cvd::base {
class Context;
}

namespace cvd {

// The blocked users of the context, from its shared users model; a child of the context.
class ModelBlockedUsers : public UsersProxyModel
{
    Q_OBJECT

public:
    explicit ModelBlockedUsers(base::Context* context);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace cvd
