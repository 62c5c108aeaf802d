#pragma once

#include "gui/widgets/iconbutton.h"

namespace cvd::gui {

// One section button of the medical panel; its id in the buttons group is its section index.
class MedicalPanelButton : public IconButton
{
    Q_OBJECT

public:
    MedicalPanelButton(QWidget* parent, int section, const StylePixmap& icon);

    int id() const override { return m_section; }

private:
    int m_section;
};

} // namespace cvd::gui
