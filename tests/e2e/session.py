"""An ordinary session of two programs on one back end, watched for errors: both sign in; the demo
user begins an answer to the colleague, leaves the chat and comes back to find it still in the
composer. They start a video call; the colleague shows its screen for a while, then the demo user
opens the whiteboard, closes its window and opens it again, then presses Whiteboard twice in quick
succession, from sharing and from not sharing; the call stays up on both sides through it all, and
the colleague sees the screen shared exactly while the whiteboard shows. The demo user records the
call into a folder of its own, chosen in the folder dialog, stops the recording and ends the call.
Neither program's log holds an error line."""

import os

import calls
import callwindow
import chat
import drawing
import e2e

DRAFT = "Let me check the schedule"
# Long enough for a renegotiation that fails to end the call.
SETTLE_S = 15


def draft_kept(demo):
    """An answer begun stays in the composer when the demo user comes back to the chat."""
    composer = chat.open_chat(demo, chat.COLLEAGUE)
    e2e.type_into(composer, DRAFT)
    e2e.wait_for("the typed draft", lambda: composer.queryText().getText(0, -1) == DRAFT)
    chat.open_chat(demo, chat.TEAM)
    chat.shows_message(demo, chat.TEAM_MESSAGE)
    composer = chat.open_chat(demo, chat.COLLEAGUE)
    e2e.wait_for("the draft back in the composer", lambda: composer.queryText().getText(0, -1) == DRAFT)


def still_connected(programs, marks):
    """Neither call left ACTIVE since the marks, and none does for a while."""
    calls.stayed_active(programs, marks)
    calls.stays_active(programs, SETTLE_S)


def whiteboard_shows():
    return bool(drawing.whiteboard_windows())


def whiteboard_gone():
    e2e.wait_for("the whiteboard window to go", lambda: not whiteboard_shows())


def shared_as_shown(demo, colleague):
    """Two quick presses may meet the whiteboard's share on its way or after it: whichever way they
    end, the colleague sees the screen shared exactly while the demo user's whiteboard shows."""
    def agree():
        tile = e2e.look_for(colleague, "filler", "Video")
        return tile is not None and (calls.SCREEN_SHARED in (tile.description or "")) == whiteboard_shows()
    e2e.wait_for("the colleague's view to agree with the whiteboard", agree)
    if whiteboard_shows():
        drawing.close_whiteboard(demo)
        whiteboard_gone()
        calls.shows_peer_screen(colleague, False)


def record(demo):
    """Records into a new folder in the demo user's own folder, chosen in the folder dialog (the
    records go into its "Call records"); stops."""
    chosen = os.path.join(demo.folder, "records")
    os.makedirs(chosen)
    e2e.press(demo, "push button", "Start record")
    e2e.find(demo, "dialog", "Select directory for records")
    e2e.type_into(e2e.find(demo, "text", "Directory:"), chosen)
    callwindow.choose_folder(demo, "Choose")
    callwindow.reads(demo, "Stop record", "Start record")
    folder = os.path.join(chosen, "Call records")
    e2e.wait_for("the call's records in the folder chosen", lambda: callwindow.records_in(folder))
    e2e.press(demo, "push button", "Stop record")
    callwindow.reads(demo, "Start record", "Stop record")


def session(back_end, demo, colleague):
    programs = (demo, colleague)
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    draft_kept(demo)

    e2e.press(demo, "push button", "Video call")
    e2e.press(colleague, "push button", "Accept call")
    calls.call_state(demo, "ACTIVE")
    calls.call_state(colleague, "ACTIVE")
    calls.shows_peer_camera(demo, calls.BLUE)
    calls.shows_peer_camera(colleague, calls.RED)
    marks = [len(program.log()) for program in programs]

    # The colleague shows its screen for a while: the demo user's whiteboard then adds its track
    # beside the one of the colleague's screen.
    calls.share_screen(colleague)
    calls.shows_peer_screen(demo, True)
    e2e.press(colleague, "push button", "Screencast")
    calls.shows_peer_screen(demo, False)
    calls.shows_peer_camera(demo, calls.BLUE)
    # The colleague's call went on in the floating window; "Back" takes it to the call screen.
    callwindow.back_to_the_call_screen(colleague)
    calls.shows_peer_camera(colleague, calls.RED)

    # Opened, closed by its window's own button, opened again: the same window, still shared.
    e2e.press(demo, "push button", "Whiteboard")
    drawing.whiteboard_window()
    calls.shows_peer_screen(colleague, True)
    drawing.close_whiteboard(demo)
    whiteboard_gone()
    calls.shows_peer_screen(colleague, False)
    e2e.press(demo, "push button", "Whiteboard")
    drawing.whiteboard_window()
    calls.shows_peer_screen(colleague, True)
    still_connected(programs, marks)

    # Twice in quick succession while shared, then twice while not shared.
    for _ in range(2):
        e2e.press(demo, "push button", "Whiteboard")
        e2e.press(demo, "push button", "Whiteboard")
        still_connected(programs, marks)
        shared_as_shown(demo, colleague)
    calls.shows_peer_camera(colleague, calls.RED)
    still_connected(programs, marks)

    record(demo)
    still_connected(programs, marks)

    marks = [len(program.log()) for program in programs]
    e2e.press(demo, "push button", "End call")
    calls.call_state(demo, "INACTIVE", marks[0])
    calls.call_state(colleague, "INACTIVE", marks[1])
    for program in programs:
        e2e.wait_for("the call controls to go", lambda: not e2e.shows_text(program, "End call"))
        e2e.find(program, "list", "Chats")
    e2e.no_errors_logged(programs)


def main():
    e2e.main([session], clients=2, devices=calls.DEVICES)


if __name__ == "__main__":
    main()
