/*
 * Names an unresolved sender by its id when there is one.
 */
#include "base/objects/cvsenderunknownuser.h"

namespace cvd::base {

QString CVSenderUnknownUser::displayName() const
{
    return m_id != 0 ? tr("User #%0").arg(m_id) : tr("Unknown user");
}

} // namespace cvd::base
