/*
 * Keeps a start colour, a signed difference per channel and the current colour. start() fills them
 * and leaves the timing to the base; step() works from the start colour each time, so truncation
 * errors do not add up.
 */
#include "gui/widgets/animatedcolor.h"

#include "gui/style/stylecolor.h"

namespace cvd {

AnimatedColor::AnimatedColor(std::function<void()> updateCallback)
    : AbstractAnimatedValue(easeLinear, std::move(updateCallback))
{}

AnimatedColor::Rgba AnimatedColor::channels(const gui::StyleColor& color)
{
    const QColor c = color.color();
    return {qint16(c.red()), qint16(c.green()), qint16(c.blue()), qint16(c.alpha())};
}

void AnimatedColor::start(const gui::StyleColor& from, const gui::StyleColor& to, qint64 durationMs)
{
    const Rgba a = channels(from);
    const Rgba b = channels(to);
    for (size_t i = 0; i < 4; ++i) {
        m_from[i] = a[i];
        // Signed, as a channel may fall: from 200 to 50 the difference is -150.
        m_delta[i] = qint16(b[i] - a[i]);
    }
    m_current = m_from;
    AbstractAnimatedValue::start(durationMs);
}

void AnimatedColor::setColor(const gui::StyleColor& color)
{
    setFinished(true);
    m_from = m_current = channels(color);
    m_delta = {};
    notify();
}

QColor AnimatedColor::current() const
{
    return QColor(m_current[0], m_current[1], m_current[2], m_current[3]);
}

bool AnimatedColor::step(qint64 nowMs)
{
    if (advance(nowMs)) {
        setFinished(true);
        for (size_t i = 0; i < 4; ++i) {
            // Start plus difference gives the exact end colour, with no easing or truncation
            // involved.
            m_current[i] = qint16(m_from[i] + m_delta[i]);
        }
        notify();
        return true;
    }
    // A value stopped from outside keeps its present colour, tells the owner once more and is
    // dropped.
    if (isFinished()) {
        notify();
        return true;
    }
    Rgba next;
    for (size_t i = 0; i < 4; ++i) {
        next[i] = qint16(easeLinear(float(m_from[i]), float(m_delta[i]), progress()));
    }
    // Short steps often truncate to the same channels; the callback is then spared.
    if (next == m_current) {
        return false;
    }
    m_current = next;
    notify();
    return false;
}

void AnimatedColor::rewind()
{
    restartCycle();
    m_current = m_from;
    notify();
}

} // namespace cvd
