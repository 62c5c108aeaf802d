#include "base/updates/updateshandlerbase.h"

namespace cvd::base {

void UpdatesHandlerBase::setDifferenceRequested(bool requested)
{
    if (m_differenceRequested == requested) {
        return;
    }
    m_differenceRequested = requested;
    if (m_changed) {
        m_changed();
    }
}

} // namespace cvd::base
