#pragma once

#include "gui/style/iconslot.h"
#include "gui/widgets/animatedcolor.h"

#include <QPixmap>
#include <QRect>

#include <functional>

class QPainter;

namespace cvd::gui {

// One of the preview window's close, previous and next areas: an icon over a background that
// darkens while the pointer is over it.
class PreviewButton
{
public:
    PreviewButton(IconSlot iconSlot, std::function<void()> repaint);

    // Hover follows the point; active is visible and hovered.
    void updateHover(const QPoint& point);
    void paint(QPainter* painter) const;
    void release();

    QRect rect;
    bool pressed = false;
    bool visible = true;
    bool hovered = false;
    bool active = false;
    QPixmap icon;
    AnimatedColor background;
};

} // namespace cvd::gui
