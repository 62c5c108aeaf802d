#pragma once

#include <QtGlobal>

namespace cvd::base {

// An object told of every state change of the current call. It stands in for the watcher list of
// the calls manager until the calls engine exists: the engine reports a new state through
// notifyCallStateChanged, and the watchers alive at that moment hear of it.
class CallWatcher
{
public:
    enum CallState
    {
        Inactive = 0,
        Connecting = 1,
        PreActive = 2,
        Active = 3,
        Reconnecting = 4,
        Upgrading = 5,
        Failed = 6,
        Disconnecting = 9,
    };

    CallWatcher();
    virtual ~CallWatcher();

    CallWatcher(const CallWatcher&) = delete;
    CallWatcher& operator=(const CallWatcher&) = delete;

    virtual void onCallStateChanged(CallState state) = 0;

    // Tells every watcher, skipping those gone during the walk.
    static void notifyCallStateChanged(CallState state);
};

} // namespace cvd::base
