#pragma once

#include "gui/widgets/toolbox.h"

namespace cvd::gui {

class Slider;

// The audio bar's pop-up volume: a vertical slider from 0 to 1.3.
class VolumeSlider : public ToolBox
{
    Q_OBJECT

public:
    explicit VolumeSlider(QWidget* parent);

    Slider* slider() const { return m_slider; }
    int contentWidth() const override;
    int contentHeight() const override;

signals:
    void volumeChanged();

protected:
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

private:
    Slider* m_slider;
};

} // namespace cvd::gui
