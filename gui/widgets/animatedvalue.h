#pragma once

#include "gui/widgets/abstractanimatedvalue.h"

namespace cvd {

// A number animated in single precision and read back as T (integer types truncate); a looping
// value starts over at each end and never finishes by itself.
template <typename T> class AnimatedValue : public AbstractAnimatedValue
{
public:
    explicit AnimatedValue(EasingFunction easing = easeLinear, std::function<void()> updateCallback = {})
        : AbstractAnimatedValue(easing, std::move(updateCallback))
    {}
    AnimatedValue(T initial, EasingFunction easing, std::function<void()> updateCallback = {})
        : AbstractAnimatedValue(easing, std::move(updateCallback))
        , m_from(initial)
        , m_to(initial)
        , m_current(initial)
    {}

    // Jumps to v without animation and calls the update callback once.
    void setValue(T v)
    {
        setFinished(true);
        m_loop = false;
        m_from = m_to = m_current = v;
        m_delta = T(0);
        notify();
    }

    void animate(T from, T to, qint64 durationMs, bool loop = false)
    {
        m_loop = loop;
        m_from = from;
        m_delta = T(to - from);
        m_to = to;
        m_current = from;
        start(durationMs);
    }

    T value() const { return m_current; }
    T target() const { return m_to; }
    bool isLooping() const { return m_loop; }

    bool step(qint64 nowMs) override
    {
        if (advance(nowMs)) {
            if (m_loop) {
                restartCycle();
                m_current = m_from;
            } else {
                m_current = m_to;
                setFinished(true);
            }
            notify();
        }
        if (isFinished()) {
            return true;
        }
        const T v = T(easing()(float(m_from), float(m_delta), progress()));
        if (v == m_current) {
            return false;
        }
        m_current = v;
        notify();
        return false;
    }

    void rewind() override
    {
        restartCycle();
        m_current = m_from;
        notify();
    }

private:
    bool m_loop = false;
    T m_from{};
    T m_delta{};
    T m_to{};
    T m_current{};
};

} // namespace cvd
