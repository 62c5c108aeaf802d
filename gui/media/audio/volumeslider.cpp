/*
 * Puts one vertical slider into a white rounded pop-up and relays its changes as a signal without
 * a value, so a receiver reads the new volume through slider().
 */
#include "gui/media/audio/volumeslider.h"

#include "gui/widgets/scaledpx.h"
#include "gui/widgets/slider.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr float MaximumVolume = 1.3f;

} // namespace

VolumeSlider::VolumeSlider(QWidget* parent)
    : ToolBox(parent)
    , m_slider(new Slider(this, Slider::Vertical, 0.0f, MaximumVolume))
{
    m_slider->setDragEnabled(true);
    m_slider->setKnobVisible(true);
    m_slider->setHoverEnabled(false);
    m_slider->setAccessibleName(tr("Volume"));
    connect(m_slider, &Slider::valueChanged, this, &VolumeSlider::volumeChanged);
    adjustToContent();
}

int VolumeSlider::contentWidth() const
{
    return px(22);
}

int VolumeSlider::contentHeight() const
{
    return px(120);
}

void VolumeSlider::layoutContent()
{
    const int w = px(12);
    const int h = contentHeight() - 2 * px(5);
    // Centred across the box; the top offset adds the shadow margin and half the corner value to
    // the gap. At a scale of 1, content 120 high leaves a slider 110 high.
    m_slider->setGeometry((width() - w) / 2, px(5) + shadowSize() + cornerValue() / 2, w, h);
}

void VolumeSlider::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const int shadow = shadowSize();
    painter.drawRoundedRect(rect().adjusted(shadow, shadow, -shadow, -shadow), cornerValue(), cornerValue());
}

} // namespace cvd::gui
