#pragma once

#include "calls/rtclib/irtcconnectionevents.h"

#include <functional>
#include <memory>
#include <mutex>

namespace cvd::rtclib::detail {

// The way every event of one connection reaches its sink: one at a time, and none once the gate
// is shut. Shutting waits for an event in delivery, unless the event's own thread shuts it.
class EventGate
{
public:
    explicit EventGate(IRtcConnectionEvents* events)
        : m_events(events)
    {}

    void deliver(const std::function<void(IRtcConnectionEvents&)>& event)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_events) {
            ++s_delivering;
            event(*m_events);
            --s_delivering;
        }
    }

    // The calling thread delivers an event of some connection.
    static bool delivering() { return s_delivering > 0; }

    void shut()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_events = nullptr;
    }

    bool isOpen()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_events != nullptr;
    }

private:
    static inline thread_local int s_delivering = 0;
    std::recursive_mutex m_mutex;
    IRtcConnectionEvents* m_events;
};

using EventGatePtr = std::shared_ptr<EventGate>;

} // namespace cvd::rtclib::detail
