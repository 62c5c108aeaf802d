#pragma once

#include "gui/drawing/opacitygrid.h"

namespace cvd::gui {

// The blur levels of the area mask, in quarters shown as percentages.
class BlurLevelGrid : public OpacityGrid
{
    Q_OBJECT

public:
    explicit BlurLevelGrid(QWidget* parent);
};

} // namespace cvd::gui
