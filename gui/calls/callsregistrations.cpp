/*
 * Connects GUI classes to hooks of the call and recording code, so that code can show screens,
 * prompts and the whiteboard without naming the GUI classes. The lookup, rating and whiteboard
 * callbacks fetch UiFacade when they run, not when they are installed.
 */
#include "gui/calls/callsregistrations.h"

#include "base/calls/callscreenhooks.h"
#include "gui/calls/callrecordingsurface.h"
#include "gui/calls/meetingwaitingroomscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/recordedcallscreen.h"
#include "gui/screens/uifacade.h"
#include "mmedia/callrecord/callsvideocombiner.h"

namespace cvd::gui {

void installCallsRegistrations()
{
    MainWindow::setScreenFactory(ScreenId::WaitingRoom, [](MainWindow* window, base::Context* context) {
        return new MeetingWaitingRoomScreen(window, context);
    });
    // The combined call video draws a surface of its own and follows the call screen.
    calls::CallsVideoCombiner::setSurfaceFactory([] { return std::make_unique<CallRecordingSurface>(); });
    calls::CallsVideoCombiner::setCallScreenLookup([]() -> calls::RecordingCallScreen* {
        // Resolved on each lookup, so a replaced window is picked up; with no main window,
        // RecordedCallScreen::of gets null.
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        return RecordedCallScreen::of(window != nullptr ? window->callScreen() : nullptr);
    });
    calls::CallScreenHooks::setRatingPrompt([](QObject* context, std::function<void(float)> answer) {
        UiFacade::instance()->showCallRating(context, std::move(answer));
    });
    // The order counts: show, hide, then the window's id.
    calls::CallScreenHooks::setWhiteboard({[] { UiFacade::instance()->showWhiteboard(true); },
                                           [] { UiFacade::instance()->hideWhiteboard(); },
                                           [] { return UiFacade::instance()->whiteboardWindowId(); }});
}

} // namespace cvd::gui
