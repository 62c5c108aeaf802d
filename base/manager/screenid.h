#pragma once

namespace cvd {

// The screens of the main window, which the managers ask their host to show.
enum class ScreenId : int
{
    Placeholder = 0,
    // Sign-in.
    Startup = 1,
    Lock = 2,
    Home = 3,
    // The signed-in workspace: the pages and views.
    Main = 4,
    Call = 5,
    WaitingRoom = 6,
};

} // namespace cvd
