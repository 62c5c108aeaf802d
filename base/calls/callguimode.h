#pragma once

namespace cvd {

// How the running call is presented.
enum class CallGuiMode : int
{
    // No call interface.
    Hidden = 0,
    // The call screen inside the main window.
    Screen = 1,
    // The call dialog in the main window's overlay.
    Dialog = 2,
    // The main screen with the floating call window at the top-right corner.
    Window = 3,
    // The floating strip of controls while the screen is shared.
    SharingStrip = 4,
    // The floating call window over the whole screen.
    FullScreen = 5,
};

} // namespace cvd
