#pragma once

#include "base/calls/callstates.h"

namespace cvd::calls {

// Hears every change of the current call's state, before the calls manager acts on it; it is
// registered from construction to destruction.
class CallWatcher
{
public:
    CallWatcher();
    virtual ~CallWatcher();

    CallWatcher(const CallWatcher&) = delete;
    CallWatcher& operator=(const CallWatcher&) = delete;

    virtual void onCallStateChanged(CallStates) {}
};

} // namespace cvd::calls
