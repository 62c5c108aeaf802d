#pragma once

#include "gui/widgets/menutoolbox.h"

namespace cvd::gui {

// The pop-up of the composer's attach button: what can go into a message, reported by id.
class AttachmentsMenu : public MenuToolBox
{
    Q_OBJECT

public:
    enum Item
    {
        Screenshot = 0,
        TakePhoto = 1,
        Photo = 2,
        File = 3,
        MeetingMinutes = 4,
        MeetingPresentation = 5,
        Report = 6,
        Kpi = 7,
    };

    explicit AttachmentsMenu(QWidget* parent);
};

} // namespace cvd::gui
