#pragma once

#include "calls/rtclib/irtcconnection.h"
#include "calls/rtclib/irtcconnectionevents.h"
#include "calls/rtclib/rtctypes.h"

namespace cvd::rtclib {

class IRtcManager
{
public:
    virtual ~IRtcManager() = default;
    // Null when the library is not initialized. The events sink must outlive the connection.
    virtual IRtcConnection* createConnection(IRtcConnectionEvents* events,
                                             const ConnectionOptions& options) = 0;
    // Ends and frees the connection; no event of it comes once this returns.
    virtual void releaseConnection(IRtcConnection* connection) = 0;
    // While no call is active the microphone level reads 0 and capture counts as stopped.
    virtual void setCallActive(bool active) = 0;
};

} // namespace cvd::rtclib
