/*
 * Adapts OpacityGrid to blur levels with its own title and arguments.
 */
#include "gui/drawing/blurlevelgrid.h"

namespace cvd::gui {

BlurLevelGrid::BlurLevelGrid(QWidget* parent)
    : OpacityGrid(parent, tr("Blur level %"), 2)
{}

} // namespace cvd::gui
