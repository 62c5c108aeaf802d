#include "gui/widgets/progressbar.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/controlsaccessibility.h"

#include <QAccessible>
#include <QPainter>

namespace cvd::gui {

ProgressBar::ProgressBar(QWidget* parent, float minimum, float maximum, int height)
    : CVWidget(parent)
    , m_trackColor(guiStyle().color(ColorSlot::Accent).withTransparency(0.7f))
    , m_fillColor(guiStyle().color(ColorSlot::Accent))
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_sweep(easeLinear, [this] { update(); })
{
    installControlsAccessibility();
    setFixedHeight(height);
}

void ProgressBar::setRange(float minimum, float maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    update();
}

void ProgressBar::setValue(float value)
{
    m_value = value;
    update();
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

void ProgressBar::setBusy(bool busy, int durationMs)
{
    if (m_busy == busy) {
        return;
    }
    m_busy = busy;
    if (busy) {
        m_sweep.animate(int(m_minimum), int(m_maximum), durationMs, true);
    } else {
        m_sweep.stop();
    }
    update();
}

int ProgressBar::filledWidth() const
{
    const float d = m_maximum - m_minimum;
    if (!(d > 0.0f)) {
        return 0;
    }
    const float a = m_busy ? float(m_sweep.value()) : m_value;
    // The share of the range above the minimum, kept inside the bar.
    return qBound(0, int(float(width()) * (a - m_minimum) / d), width());
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int radius = height() / 2;
    painter.setBrush(m_trackColor.brush());
    painter.drawRoundedRect(rect(), radius, radius);
    if (const int filled = filledWidth(); filled != 0) {
        painter.setBrush(m_fillColor.brush());
        painter.drawRoundedRect(QRect(0, 0, filled, height()), radius, radius);
    }
}

} // namespace cvd::gui
