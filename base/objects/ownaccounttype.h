#pragma once

#include <QtGlobal>

namespace cvd::base {

// The account type of the signed-in user's own identity: 1 while the signed-in account's business
// profile is active, else 0; the stored type without a signed-in account (none, or a temporary one).
qint32 ownAccountType(qint32 stored);

} // namespace cvd::base
