#pragma once

#include "calls/rtclib/rtctypes.h"

#include <memory>
#include <vector>

namespace cvd::rtclib::detail {

// A screen's place on the X11 display, in device pixels.
struct ScreenArea
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The application's screens, in its order; empty without a GUI application.
std::vector<ScreenArea> applicationScreens();

// The screens given and the X11 display's top-level windows that are shown, each with a picture
// taken by ximagesrc no larger than 320 x 180; empty without an X11 display.
DesktopCaptureSourceList listDesktopSources(const std::vector<ScreenArea>& screens);

// A connection to the X11 display, closed when the last copy goes; none without a display.
std::shared_ptr<void> holdDisplay();

} // namespace cvd::rtclib::detail
