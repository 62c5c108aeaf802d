/*
 * Gives the UI facade its meetings opener, which points back to it, so the facade must exist
 * first.
 */
#include "gui/meetings/meetingsregistrations.h"

#include "gui/meetings/meetingsopener.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

void installMeetingsRegistrations()
{
    UiFacade* facade = UiFacade::instance();
    facade->setMeetingsOpener(std::make_unique<MeetingsOpener>(facade));
}

} // namespace cvd::gui
