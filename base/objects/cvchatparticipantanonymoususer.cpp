/*
 * Reads the id through the full user type, which the header only declares.
 */
#include "base/objects/cvchatparticipantanonymoususer.h"

#include "base/objects/cvanonymoususer.h"

namespace cvd::base {

qint64 CVChatParticipantAnonymousUser::id() const
{
    return m_user->id();
}

} // namespace cvd::base
