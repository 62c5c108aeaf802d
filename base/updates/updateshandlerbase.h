#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>

#include <functional>

namespace tl::core {
class CVLObject;
}

namespace cvd::base {

// What the application manager and the contexts drive of an updates handler: start, pause,
// reset, a new server session and the entry of a pushed container. A handler is paused from
// construction. The catching-up flag is raised by the handlers of the replayable streams while
// they fetch what they missed; the owners hold desktop notifications back meanwhile.
class UpdatesHandlerBase
{
public:
    virtual ~UpdatesHandlerBase() = default;

    UpdatesHandlerBase(const UpdatesHandlerBase&) = delete;
    UpdatesHandlerBase& operator=(const UpdatesHandlerBase&) = delete;

    virtual void onSessionCreated() = 0;
    // Applies one updates container after the pause, state and pending checks; true when taken.
    virtual bool handle(const tl::Ptr<tl::core::CVLObject>& container) = 0;
    // A pushed container held a kind this build cannot read and was skipped. A stream the server
    // replays fetches what it held; the others wait out the gap it leaves.
    virtual void onUnreadableUpdates() {}
    virtual void onStart() = 0;
    virtual void onPause() = 0;
    virtual void onReset() = 0;

    void start()
    {
        m_paused = false;
        onStart();
    }
    void pause()
    {
        m_paused = true;
        onPause();
    }
    // A reset handler is paused too.
    void reset()
    {
        m_paused = true;
        onReset();
    }

    bool isPaused() const { return m_paused; }

    bool isCatchingUp() const { return m_catchingUp; }
    // Called on every change of the catching-up flag.
    void setCatchingUpCallback(std::function<void()> changed) { m_catchingUpChanged = std::move(changed); }

protected:
    UpdatesHandlerBase() = default;

    void setCatchingUp(bool catchingUp);

private:
    std::function<void()> m_catchingUpChanged;
    bool m_paused = true;
    bool m_catchingUp = false;
};

} // namespace cvd::base
