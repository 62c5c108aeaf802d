#pragma once

#include <QPainter>

namespace cvd::gui {

// Puts the painter's antialiasing hint back as it found it.
class AntialiasingGuard
{
public:
    explicit AntialiasingGuard(QPainter& painter)
        : m_painter(painter)
        , m_on(painter.testRenderHint(QPainter::Antialiasing))
    {}
    ~AntialiasingGuard() { m_painter.setRenderHint(QPainter::Antialiasing, m_on); }

    AntialiasingGuard(const AntialiasingGuard&) = delete;
    AntialiasingGuard& operator=(const AntialiasingGuard&) = delete;

private:
    QPainter& m_painter;
    bool m_on;
};

} // namespace cvd::gui
