#include "gui/medical/medicalpanelbutton.h"

#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

MedicalPanelButton::MedicalPanelButton(QWidget* parent, int section, const StylePixmap& icon)
    : IconButton(parent, icon, px(40), StyleColor(Qt::transparent),
                 IconButton::HoverColorWhenChecked | IconButton::LabelUnder, StyleColor(0, 0, 0, 255))
    , m_section(section)
{
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
}

} // namespace cvd::gui
