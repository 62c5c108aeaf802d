/*
 * Sets up an icon button with its label underneath and makes it checkable, so that the buttons
 * group can mark the open section and MedicalPanel can react to the toggle.
 */
#include "gui/medical/medicalpanelbutton.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

MedicalPanelButton::MedicalPanelButton(QWidget* parent, int section, const StylePixmap& icon)
    : IconButton(parent, icon, px(40), StyleColor(Qt::transparent),
                 IconButton::HoverColorWhenChecked | IconButton::LabelUnder,
                 guiStyle().color(ColorSlot::BlackText))
    , m_section(section)
{
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
}

} // namespace cvd::gui
