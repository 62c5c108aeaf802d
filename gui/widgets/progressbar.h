#pragma once

#include "gui/style/stylecolor.h"
#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

// A rounded bar filled to its value's share of the range, or by a looping sweep while busy.
class ProgressBar : public CVWidget
{
    Q_OBJECT

public:
    ProgressBar(QWidget* parent, float minimum, float maximum, int height);

    void setRange(float minimum, float maximum);
    void setValue(float value);
    void setBusy(bool busy, int durationMs);

    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    float value() const { return m_value; }
    bool isBusy() const { return m_busy; }
    // The width of the filled part as it is painted now.
    int filledWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyleColor m_trackColor;
    StyleColor m_fillColor;
    float m_minimum;
    float m_maximum;
    float m_value = 0.0f;
    bool m_busy = false;
    AnimatedValue<int> m_sweep;
};

} // namespace cvd::gui
