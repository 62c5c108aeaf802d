#pragma once

#include "gui/widgets/menutoolbox.h"

namespace cvd::gui {

// The drop-down of the shared-media view's lists, each row's id its list.
class MediaOverviewFilterMenu : public MenuToolBox
{
    Q_OBJECT

public:
    explicit MediaOverviewFilterMenu(QWidget* parent);
};

} // namespace cvd::gui
