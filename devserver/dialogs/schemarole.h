#pragma once

#include "tl/core/tlptr.h"

#include <QtGlobal>

namespace tl {
class TLRole;
} // namespace tl

namespace cvd::devserver {

// The schema's role of a member's role number: 6 the creator, 2 an administrator, 1 a member and
// any other an outsider.
tl::Ptr<tl::TLRole> schemaRole(qint32 role);

} // namespace cvd::devserver
