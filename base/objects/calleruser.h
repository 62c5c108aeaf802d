/*
 * Lets a call screen read a party's id, avatar source and name without knowing the concrete type;
 * copying is protected, so it is left to derived classes.
 */
#pragma once

#include "base/objects/callparticipantid.h"

#include <QString>

namespace cvd::base {

class AvatarProvider;

// How a call screen shows a party.
class CallerUser
{
public:
    virtual ~CallerUser() = default;

    virtual CallParticipantId participantId() const = 0;
    virtual AvatarProvider* avatarProvider() = 0;
    virtual QString displayName() const = 0;

protected:
    CallerUser() = default;
    CallerUser(const CallerUser&) = default;
    CallerUser& operator=(const CallerUser&) = default;
};

} // namespace cvd::base
