"""A one-to-one call's own controls and windows, with two programs on one back end: the demo user
calls the colleague and records the call into the folder chosen; the record slot then reads "Stop
record", also in the full-screen window the demo user turns to. Stopped, it reads "Start record";
pressed again it asks for a folder anew, and the demo user cancels.
The full-screen window's Close brings the main window back and the call into the floating window;
its "More..." menu turns it full screen, which hides the main window, and Full screen again gives
the floating window back beside the main window; from the floating window's "More..." menu the demo
user ends the call.
In another call the demo user opens the chooser of what to share and the colleague hangs up: the
chooser goes with the call, and the demo user's program stays on the accessibility bus with its
controls. So it does in a third, where the colleague hangs up while the records' folder dialog warns
of a folder that does not exist. Test patterns and tones stand in for the cameras and microphones."""

import os

import pyatspi

import calls
import e2e
import insidecall


def reads(program, shown, gone):
    """The record slot reads shown, on screen as on the bus, and nothing reads gone."""
    e2e.find(program, "push button", shown)
    e2e.wait_for("no %r left" % gone, lambda: e2e.look_for(program, "push button", gone) is None)


def records_in(folder):
    try:
        return sorted(name for name in os.listdir(folder) if name.endswith(".mkv"))
    except OSError:
        return []


def choose_folder(program, button):
    """The folder dialog of the recording, answered with its button ("Choose" or "Cancel")."""
    e2e.find(program, "dialog", "Select directory for records")
    e2e.press(program, "push button", button)
    e2e.wait_for("the folder dialog to close",
                 lambda: e2e.look_for(program, "dialog", "Select directory for records") is None)


def call_window_button(program, name):
    """The showing button of that name in the call's own window."""
    def look():
        app = program.application()
        for index in range(app.childCount if app is not None else 0):
            window = app.getChildAtIndex(index)
            if window is not None and window.name == "Call window" and e2e.showing(window):
                return pyatspi.findDescendant(
                    window, lambda a: a.getRoleName() == "push button" and a.name == name and e2e.showing(a))
        return None
    return e2e.wait_for("%r in the call window" % name, look)


def press_accessible(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def back_to_the_call_screen(program):
    """The floating call window's "Back" (in its "More..." menu): the call returns to the main
    window's call screen."""
    press_accessible(call_window_button(program, "More..."))
    if not insidecall.press_menu_item(program, "Back", 10):
        raise e2e.Failure("no Back in the floating window's menu")
    e2e.find(program, "push button", "End call")
    e2e.wait_for("the floating call window to go", lambda: not any(
        e2e.showing(window) and window.name == "Call window" for window in e2e.children(program.application())))


def record_and_close_full_screen(back_end, demo, colleague):
    calls.video_call_accepted(back_end, demo, colleague)
    calls.shows_peer_camera(demo, calls.BLUE)

    # Recorded into the folder the dialog offers, the slot offers to stop.
    folder = os.path.join(demo.folder, "home", "Downloads", "Corvani", "Call records")
    e2e.press(demo, "push button", "Start record")
    choose_folder(demo, "Choose")
    reads(demo, "Stop record", "Start record")
    e2e.wait_for("the call's records", lambda: records_in(folder))

    # Full screen shows the same: the call is still recorded. The slot may have moved into the
    # row's "More..." menu.
    if e2e.look_for(demo, "push button", "Full screen") is not None:
        e2e.press(demo, "push button", "Full screen")
    else:
        e2e.press(demo, "push button", "More...")
        if not insidecall.press_menu_item(demo, "Full screen", 10):
            raise e2e.Failure("no Full screen in the control panel's menu")
    call_window_button(demo, "Stop record")
    reads(demo, "Stop record", "Start record")

    # Stopped, the slot offers to start; a start asks for a folder again, and a cancel records
    # nothing.
    marks = [len(demo.log()), len(colleague.log())]
    e2e.press(demo, "push button", "Stop record")
    reads(demo, "Start record", "Stop record")
    kept = records_in(folder)
    e2e.press(demo, "push button", "Start record")
    choose_folder(demo, "Cancel")
    reads(demo, "Start record", "Stop record")
    if records_in(folder) != kept:
        raise e2e.Failure("a cancelled start recorded: %s" % records_in(folder))

    # The full-screen window's Close: the main window is back, the call goes on in the floating
    # window, and its controls end it.
    press_accessible(call_window_button(demo, "Close"))
    e2e.find(demo, "list", "Chats")
    call_window_button(demo, "More...")
    calls.stayed_active((demo, colleague), marks)
    e2e.census(demo, "the floating call window")

    # Full screen from the floating window hides the main window; Full screen again brings the
    # floating window back and the main window with it.
    press_accessible(call_window_button(demo, "More..."))
    if not insidecall.press_menu_item(demo, "Full screen", 10):
        raise e2e.Failure("no Full screen in the floating window's menu")
    e2e.wait_for("the main window to go", lambda: e2e.look_for(demo, "list", "Chats") is None)
    press_accessible(call_window_button(demo, "Full screen"))
    e2e.find(demo, "list", "Chats")
    call_window_button(demo, "More...")
    calls.stayed_active((demo, colleague), marks)
    # The floating window's narrow row keeps its slots in "More...".
    press_accessible(call_window_button(demo, "More..."))
    if not insidecall.press_menu_item(demo, "End call", 10):
        raise e2e.Failure("no End call in the floating window's menu")
    calls.call_state(demo, "INACTIVE", marks[0])
    calls.call_state(colleague, "INACTIVE", marks[1])


def chooser_goes_with_the_call(back_end, demo, colleague):
    calls.video_call_accepted(back_end, demo, colleague)

    # The demo user is still choosing what to share when the colleague hangs up: the chooser goes
    # with the call.
    marks = [len(demo.log()), len(colleague.log())]
    e2e.press(demo, "push button", "Screencast")
    e2e.find(demo, "list item", "Screen 1")
    e2e.press(colleague, "push button", "End call")
    calls.call_state(demo, "INACTIVE", marks[0])
    calls.call_state(colleague, "INACTIVE", marks[1])
    e2e.wait_for("the chooser of what to share to close",
                 lambda: e2e.look_for(demo, "list item", "Screen 1") is None)

    # The program is still there for the user and on the bus: its main screen and chat answer.
    e2e.find(demo, "list", "Chats")
    e2e.find(demo, "push button", "Video call")
    e2e.census(demo, "the chat after the call")
    calls.chat_is_whole(demo)


def folder_warning_goes_with_the_call(back_end, demo, colleague):
    calls.video_call_accepted(back_end, demo, colleague)

    # The demo user names a folder that does not exist: the folder dialog's own warning shows, in a
    # loop of its own, when the colleague hangs up. The warning and the dialog go with the call.
    marks = [len(demo.log()), len(colleague.log())]
    e2e.press(demo, "push button", "Start record")
    dialog = e2e.find(demo, "dialog", "Select directory for records")
    field = e2e.wait_for("the folder dialog's name field", lambda: pyatspi.findDescendant(
        dialog, lambda a: a.getRoleName() == "text" and e2e.showing(a)))
    e2e.type_into(field, "no such folder")
    e2e.key("Return")
    e2e.wait_for("the warning of a folder not found", lambda: e2e.shows_text(demo, "Directory not found"))
    e2e.press(colleague, "push button", "End call")
    calls.call_state(demo, "INACTIVE", marks[0])
    calls.call_state(colleague, "INACTIVE", marks[1])
    e2e.wait_for("the folder dialog and its warning to close", lambda: e2e.look_for(
        demo, "dialog", "Select directory for records") is None and not e2e.shows_text(demo, "Directory not found"))

    # The program is still there for the user and on the bus, and recorded nothing.
    e2e.find(demo, "list", "Chats")
    e2e.find(demo, "push button", "Video call")
    e2e.census(demo, "the chat after the call")
    folder = os.path.join(demo.folder, "home", "Downloads", "Corvani", "no such folder")
    if os.path.exists(folder):
        raise e2e.Failure("a folder made for a call that ended: %s" % folder)


def main():
    e2e.main([record_and_close_full_screen, chooser_goes_with_the_call, folder_warning_goes_with_the_call],
             clients=2, devices=calls.DEVICES)


if __name__ == "__main__":
    main()
