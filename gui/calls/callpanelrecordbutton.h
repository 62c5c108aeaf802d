#pragma once

#include "gui/calls/callpanelbutton.h"
#include "gui/widgets/animatedvalue.h"

namespace cvd::gui {

// The record slot: a white ring with a red dot painted by the slot, pulsing between 0.9 and
// 1.1 of its size while recording runs and settling at 0.9 when it stops.
class CallPanelRecordButton : public CallPanelButton
{
    Q_OBJECT

public:
    static constexpr int PulseMs = 500;
    static constexpr float Small = 0.9f;
    static constexpr float Large = 1.1f;

    CallPanelRecordButton(QWidget* panel, int width, int size, const StyleColor& hover);
    ~CallPanelRecordButton() override;

    float pulseScale() const { return m_pulse.value(); }
    bool isPulsing() const { return !m_pulse.isFinished(); }
    int pixmapSize() const { return m_pixmapSize; }

private:
    void drawDot();
    void onPulseStep();
    void onToggled(bool checked);

    int m_dotRadius;
    int m_pixmapSize;
    AnimatedValue<float> m_pulse;
    // The direction of the running half period.
    bool m_growing = false;
};

} // namespace cvd::gui
