/*
 * Names the caller by id, or generically when the id is 0.
 */
#include "base/objects/calleruserunknown.h"

namespace cvd::base {

QString CallerUserUnknown::displayName() const
{
    return m_id.isNull() ? tr("Unknown user") : tr("User #%0").arg(m_id.id);
}

} // namespace cvd::base
