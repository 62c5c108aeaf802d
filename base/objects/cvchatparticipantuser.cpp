/*
 * Answers id and presence from the user itself, so neither can go stale in the record.
 */
#include "base/objects/cvchatparticipantuser.h"

#include "base/objects/cvuser.h"

namespace cvd::base {

qint64 CVChatParticipantUser::id() const
{
    return m_user->peerId().id;
}

bool CVChatParticipantUser::isOnline() const
{
    return m_user->isOnline();
}

} // namespace cvd::base
