#pragma once

#include "gui/widgets/abstractanimatedvalue.h"

#include <QColor>

#include <array>

namespace cvd::gui {
class StyleColor;
}

namespace cvd {

// A colour animated linearly channel by channel, each channel truncated to a whole step.
class AnimatedColor : public AbstractAnimatedValue
{
public:
    explicit AnimatedColor(std::function<void()> updateCallback = {});

    void start(const gui::StyleColor& from, const gui::StyleColor& to, qint64 durationMs);
    // Jumps to the colour without animation and calls the update callback.
    void setColor(const gui::StyleColor& color);
    QColor current() const;

    bool step(qint64 nowMs) override;
    void rewind() override;

private:
    using Rgba = std::array<qint16, 4>;
    static Rgba channels(const gui::StyleColor& color);

    Rgba m_from{};
    Rgba m_delta{};
    Rgba m_current{};
};

} // namespace cvd
