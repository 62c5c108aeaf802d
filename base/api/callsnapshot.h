#pragma once

#include "base/objects/callparticipantid.h"
#include "base/objects/peerid.h"

#include <QString>

namespace cvd::base {

// A snapshot of a participant's video, from the snapshot dialog through the picture upload to
// the request that records it for the call.
struct CallSnapshot
{
    PeerId peer;
    qint64 callId = 0;
    QString description;
    CallParticipantId participant;
};

} // namespace cvd::base
