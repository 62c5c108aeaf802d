#pragma once

#include <QSharedPointer>

#include <functional>

namespace tl::core {
class CVLObject;
}

namespace cvd::base {

// What the application manager and the contexts drive of an updates handler: its entry, its
// pause mark, its start, pause, reset and resynchronisation, and the flag it raises while it asks
// the server for the updates it missed. The handlers themselves are the updates processing's.
class UpdatesHandlerBase
{
public:
    virtual ~UpdatesHandlerBase() = default;

    UpdatesHandlerBase(const UpdatesHandlerBase&) = delete;
    UpdatesHandlerBase& operator=(const UpdatesHandlerBase&) = delete;

    // Applies one updates container after the pause, state and pending checks.
    virtual bool handle(const QSharedPointer<tl::core::CVLObject>& container) = 0;
    // Cancels the handler's requests, resets it and, unless paused, asks for the difference.
    virtual void resync() = 0;
    virtual void onStart() = 0;
    virtual void onPause() = 0;
    virtual void onReset() = 0;

    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }

    bool isDifferenceRequested() const { return m_differenceRequested; }
    void setDifferenceRequested(bool requested);
    // Called whenever the difference-requested flag changes.
    void setDifferenceRequestedChanged(std::function<void()> changed) { m_changed = std::move(changed); }

protected:
    UpdatesHandlerBase() = default;

private:
    std::function<void()> m_changed;
    bool m_paused = false;
    bool m_differenceRequested = false;
};

} // namespace cvd::base
