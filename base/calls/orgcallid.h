#pragma once

#include "base/objects/peerid.h"

namespace cvd::calls {

// A call across organization contexts.
struct OrgCallId
{
    base::OrgPeerId peer;
    qint64 callId = 0;

    friend bool operator==(const OrgCallId& a, const OrgCallId& b)
    {
        return a.peer == b.peer && a.callId == b.callId;
    }
};

} // namespace cvd::calls
