#include "base/calls/callentity.h"

namespace cvd::calls {

bool CallEntity::isActive() const
{
    switch (m_state) {
    case CallStates::INACTIVE:
    case CallStates::UPGRADING:
    case CallStates::ERROR:
    case CallStates::DISCONNECTING:
        return false;
    default:
        return true;
    }
}

bool CallEntity::setFlag(quint32 flag, bool on)
{
    const quint32 flags = on ? (m_flags | flag) : (m_flags & ~flag);
    if (flags == m_flags) {
        return false;
    }
    m_flags = flags;
    return true;
}

} // namespace cvd::calls
