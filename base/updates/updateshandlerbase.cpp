/*
 * Stores the new catching-up flag before notifying, so a callback reading isCatchingUp() sees it.
 */
#include "base/updates/updateshandlerbase.h"

namespace cvd::base {

void UpdatesHandlerBase::setCatchingUp(bool catchingUp)
{
    if (m_catchingUp == catchingUp) {
        return;
    }
    m_catchingUp = catchingUp;
    if (m_catchingUpChanged) {
        m_catchingUpChanged();
    }
}

} // namespace cvd::base
