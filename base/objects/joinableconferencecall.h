#pragma once

#include "base/objects/invitationinfo.h"

namespace cvd::base {

class ConferenceCall;

// A conference call that can be joined, with the invitation that leads to it (empty when the
// account reaches the call from its own chat).
struct JoinableConferenceCall
{
    ConferenceCall* call = nullptr;
    InvitationInfo invitation;
};

} // namespace cvd::base
