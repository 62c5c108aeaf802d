"""Two programs on one back end call each other as two users do: the demo user calls the colleague
from their chat's title bar, the colleague's program rings and the colleague accepts. Each screen
shows the other's camera; the chat opened beside the call and closed leaves each window as wide as
it was; the demo user's muted microphone still hears the tone and the program
says so; the demo user's camera off is seen by the colleague; the demo user hangs up, both programs
go back to the main screen and list the call among their previous calls. On the way the demo user
shares the screen, which the colleague sees while the call stays up, and stops sharing; the
colleague's program stops twice for a while, as a lost network would keep it silent, and the call
comes back each time; at its end the demo user is asked to rate it and the back end gets the rating
with the call's statistics. A call from a chat the callee has never opened rings too: the colleague calls the nurse
from their first chat, opened from the contacts page, and the nurse's program, which knew nothing
of the colleague yet, rings with her name; the colleague's "Add users", which this back end refuses,
is told and leaves the call as it was. Test patterns and tones stand in for the cameras and
microphones: red and 440 Hz for the caller, blue and 660 Hz for the callee."""

import os
import re
import signal
import subprocess
import time

import pyatspi

import chat
import chatpaths
import conference
import creation
import e2e
import insidecall

DEVICES = ("camera camera-a red Camera A\n"
           "microphone mic-a 440 Tone A\n"
           "speaker speaker Speaker\n",
           "camera camera-b blue Camera B\n"
           "microphone mic-b 660 Tone B\n"
           "speaker speaker Speaker\n")
RED = (255, 0, 0)
BLUE = (0, 0, 255)
MUTED_HINT = "Are you talking? Your mic is muted. Click to unmute"
SCREEN_SHARED = "screen shared"
MIC_NOTICE = "Your microphone isn't working."
REFUSED = "The server does not support this."
# Longer than a renegotiation that never completes takes to end the call.
SHARING_S = 40


def call_state(program, state, after=0):
    e2e.wait_for("call state %s" % state,
                 lambda: ("call state: " + state) in program.log()[after:])


def near(colour, wanted):
    return colour is not None and all(abs(a - b) < 64 for a, b in zip(colour, wanted))


def shows_peer_camera(program, colour):
    """The other side's tile shows the pattern of its camera. A program that heard nothing of
    its microphone for a while says so over the call; the user closes that notice."""
    def look():
        if e2e.shows_text(program, MIC_NOTICE):
            # The notice may also go by itself meanwhile.
            close = e2e.look_for(program, "push button", "CLOSE")
            try:
                if close is not None:
                    action = close.queryAction()
                    names = [action.getName(i) for i in range(action.nActions)]
                    action.doAction(names.index("Press") if "Press" in names else 0)
            except Exception:
                pass
        tile = e2e.look_for(program, "filler", "Video")
        return tile is not None and near(e2e.colour_of(tile), colour)
    e2e.wait_for("the other side's camera in program %d" % program.pid, look)


def shows_no_peer_camera(program, colour):
    """The other side's tile is gone and nothing of its pattern is left on the call's surface."""
    e2e.wait_for("the other side's tile to go in program %d" % program.pid,
                 lambda: e2e.look_for(program, "filler", "Video") is None)
    surface = e2e.find(program, "filler", "Call video")
    e2e.wait_for("no camera of the other side in program %d" % program.pid,
                 lambda: not near(e2e.colour_of(surface), colour))


def shows_peer_screen(program, shown):
    """The other side's tile says whether it shows the other's shared screen."""
    def look():
        tile = e2e.look_for(program, "filler", "Video")
        return tile is not None and (SCREEN_SHARED in (tile.description or "")) == shown
    e2e.wait_for("the other side's screen %s in program %d" % ("shown" if shown else "gone", program.pid),
                 look)


def share_screen(program):
    """Screencast, and the screen chosen in the list of what to share."""
    e2e.press(program, "push button", "Screencast")
    e2e.click(e2e.find(program, "list item", "Screen 1"))


def stays_active(programs, seconds):
    """Neither program's call leaves ACTIVE for the seconds given."""
    marks = [len(program.log()) for program in programs]
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for program, mark in zip(programs, marks):
            if "call state: " in program.log()[mark:]:
                raise e2e.Failure("the call of program %d left ACTIVE" % program.pid)
        time.sleep(0.5)


def last_state(program, after):
    states = [line.split("call state: ")[1].strip() for line in program.log()[after:].splitlines()
              if "call state: " in line]
    return states[-1] if states else None


def stayed_active(programs, marks):
    """Neither program's call left ACTIVE since its mark in its log."""
    for program, mark in zip(programs, marks):
        if last_state(program, mark) not in (None, "ACTIVE"):
            raise e2e.Failure("the call of program %d left ACTIVE: %s" % (program.pid, last_state(program, mark)))


def lose_and_restore(caller, callee):
    """The colleague's program stops until the demo user's program finds the call's media silent
    and reconnects; back, both carry the call on with their cameras."""
    marks = [len(caller.log()), len(callee.log())]
    os.kill(callee.pid, signal.SIGSTOP)
    try:
        call_state(caller, "RECONNECTING", marks[0])
    finally:
        os.kill(callee.pid, signal.SIGCONT)
    e2e.wait_for("the call back up on both sides", lambda: last_state(caller, marks[0]) == "ACTIVE"
                 and last_state(callee, marks[1]) in (None, "ACTIVE"))
    shows_peer_camera(caller, BLUE)
    shows_peer_camera(callee, RED)


def lists_previous_call(program, name, description):
    e2e.press(program, "radio button", "Calls")
    e2e.press(program, "push button", "Previous")
    calls = e2e.find(program, "list", "Calls")

    def listed():
        rows = [calls.getChildAtIndex(i) for i in range(calls.childCount)]
        return any(row.name == name and row.description == description for row in rows)
    e2e.wait_for("%s (%s) among the previous calls" % (name, description), listed)


def window_width(program):
    """The width of the program's one showing window."""
    shown = subprocess.run(["xdotool", "getwindowgeometry", "--shell", e2e.window_of(program)],
                           capture_output=True, text=True).stdout
    return int(re.search(r"^WIDTH=(\d+)$", shown, re.M).group(1))


def settled_width(program):
    """The program's window width once a slide of 300 ms has had its time: the same in two
    readings apart by more than that."""
    last = [None]

    def still():
        width = window_width(program)
        same, last[0] = width == last[0], width
        return same
    e2e.wait_for("the window's width to settle", still, step=0.5)
    return last[0]


def chat_beside_the_call(program):
    """The chat opened beside the call widens the window, no further than the display's edge;
    closed, the window has its width again."""
    width = window_width(program)
    e2e.press(program, "push button", "Chat")
    e2e.find(program, "text", "Message")
    if settled_width(program) <= width:
        raise e2e.Failure("the chat beside the call left the window %d pixels wide" % width)
    e2e.press(program, "push button", "Chat")
    e2e.wait_for("the chat beside the call to go", lambda: e2e.look_for(program, "text", "Message") is None)
    after = settled_width(program)
    if after != width:
        raise e2e.Failure("the window, %d pixels wide before the chat, is %d after it" % (width, after))


def chat_is_whole(program):
    """A chat pane that shows its composer shows its messages too, never an empty chat."""
    def whole():
        composer = e2e.look_for(program, "text", "Message")
        if composer is None:
            return True
        rows = e2e.look_for(program, "list", "Messages")
        return rows is not None and rows.childCount > 0
    e2e.wait_for("the chat's messages beside its composer", whole)


def video_call_placed(back_end, caller, callee):
    """Both signed in, the caller's video call to the colleague placed from their chat."""
    chat.sign_in_demo_user(back_end, caller)
    chat.sign_in_colleague(back_end, callee)
    e2e.click(e2e.find(caller, "list item", chat.COLLEAGUE))
    e2e.press(caller, "push button", "Video call")


def video_call_accepted(back_end, caller, callee):
    """Both signed in, the caller's video call to the colleague answered: active on both sides."""
    video_call_placed(back_end, caller, callee)
    e2e.press(callee, "push button", "Accept call")
    call_state(caller, "ACTIVE")
    call_state(callee, "ACTIVE")


def call_from_the_chat(back_end, caller, callee):
    video_call_placed(back_end, caller, callee)

    # The colleague's program rings, its call window tells who calls; the colleague answers.
    e2e.find(callee, "push button", "Accept call")
    e2e.census(callee, "the incoming call")
    e2e.wait_for("the caller's name on the incoming call", lambda: e2e.look_for_matching(
        callee, lambda a: e2e.showing(a) and chat.DEMO_USER in (a.description or "")))
    e2e.press(callee, "push button", "Accept call")
    call_state(caller, "ACTIVE")
    call_state(callee, "ACTIVE")
    for program in (caller, callee):
        e2e.find(program, "push button", "End call")
        e2e.census(program, "the call")
    # The chat beside the call widens each window, the colleague's, at the display's edge, less;
    # closed, it gives back what it took.
    for program in (caller, callee):
        chat_beside_the_call(program)
    shows_peer_camera(caller, BLUE)
    shows_peer_camera(callee, RED)
    if os.environ.get("CVD_SCREENSHOTS"):
        e2e.screenshot(os.path.join(os.environ["CVD_SCREENSHOTS"], "call-active.png"))

    # The tone goes on under the muted microphone: the demo user's program notices the talking.
    e2e.press(caller, "push button", "Mute mic")
    e2e.find(caller, "push button", "Unmute mic")
    hint = e2e.find(caller, "push button", MUTED_HINT)
    if os.environ.get("CVD_SCREENSHOTS"):
        e2e.screenshot(os.path.join(os.environ["CVD_SCREENSHOTS"], "call-muted-hint.png"))
    e2e.click(hint)
    e2e.find(caller, "push button", "Mute mic")

    e2e.press(caller, "push button", "Stop video")
    shows_no_peer_camera(callee, RED)
    if os.environ.get("CVD_SCREENSHOTS"):
        e2e.screenshot(os.path.join(os.environ["CVD_SCREENSHOTS"], "call-camera-off.png"))
    e2e.press(caller, "push button", "Start video")
    shows_peer_camera(callee, RED)

    # The demo user shares the screen: the colleague sees it, and the call stays up; stopped, the
    # demo user's camera is back.
    share_screen(caller)
    shows_peer_screen(callee, True)
    if os.environ.get("CVD_SCREENSHOTS"):
        e2e.screenshot(os.path.join(os.environ["CVD_SCREENSHOTS"], "call-screen-shared.png"))
    stays_active((caller, callee), SHARING_S)
    shows_peer_screen(callee, True)
    e2e.press(caller, "push button", "Screencast")
    shows_peer_screen(callee, False)
    shows_peer_camera(callee, RED)

    # Twice the colleague's side goes silent and comes back.
    lose_and_restore(caller, callee)
    lose_and_restore(caller, callee)

    marks = [len(caller.log()), len(callee.log())]
    e2e.press(caller, "push button", "End call")
    call_state(caller, "INACTIVE", marks[0])
    call_state(callee, "INACTIVE", marks[1])
    # A call that lost its media twice asks for stars; the back end gets them with the call's
    # statistics. The colleague's program, stopped through the cuts, sees them only when its own
    # media noticed: then the colleague leaves the question for now.
    callee_asks = callee.log().count("<== RTC disconnected") >= 2
    stars = e2e.find(caller, "slider", "Please rate the call quality")
    e2e.census(caller, "the call's rating")
    stars.queryValue().currentValue = 4.0
    e2e.press(caller, "push button", "SUBMIT")
    rated = back_end.wait_line(" rated 4 ")
    if "with statistics" not in rated:
        raise e2e.Failure("the back end got: " + rated)
    if callee_asks:
        e2e.press(callee, "push button", "NOT NOW")
    for program in (caller, callee):
        e2e.wait_for("the call controls to go", lambda: not e2e.shows_text(program, "End call"))
        e2e.find(program, "list", "Chats")
        chat_is_whole(program)
    # The chat the call began in is back, with its messages.
    e2e.find(caller, "list item", chat.GREETING)
    lists_previous_call(caller, chat.COLLEAGUE, "Outgoing call")
    lists_previous_call(callee, chat.DEMO_USER, "Incoming call")


def call_from_a_chat_never_opened(back_end, colleague, nurse):
    """The colleague calls the nurse from their first chat; the nurse's program has never opened a
    chat with the colleague, and its call rings with her name all the same."""
    chat.sign_in_colleague(back_end, colleague)
    conference.sign_in_nurse(back_end, nurse)
    chatpaths.write_from_contacts(colleague, conference.NURSE)
    e2e.press(colleague, "push button", "Video call")
    e2e.find(nurse, "push button", "Accept call")
    e2e.wait_for("the caller's name on the incoming call", lambda: e2e.look_for_matching(
        nurse, lambda a: e2e.showing(a) and chat.COLLEAGUE in (a.description or "")))
    e2e.press(nurse, "push button", "Accept call")
    call_state(colleague, "ACTIVE")
    call_state(nurse, "ACTIVE")
    shows_peer_camera(colleague, BLUE)
    shows_peer_camera(nurse, RED)

    # The colleague adds the demo user; this back end holds no conferences and refuses: the
    # colleague is told, and the call goes on on both sides.
    marks = [len(colleague.log()), len(nurse.log())]
    if e2e.look_for(colleague, "push button", "Add users") is not None:
        e2e.press(colleague, "push button", "Add users")
    else:
        e2e.press(colleague, "push button", "More...")
        if not insidecall.press_menu_item(colleague, "Add users", 10):
            raise e2e.Failure("no Add users in the control panel's menu")
    e2e.find(colleague, "list", "Users")
    e2e.pick_by_keys(colleague, lambda: e2e.wait_for("the demo user among the users", lambda: e2e.look_for_matching(
        colleague, lambda a: a.getRoleName() == "list item" and a.name == chat.DEMO_USER and e2e.showing(a)
        and a.parent is not None and a.parent.name == "Users")))
    e2e.wait_for("the demo user picked", lambda: creation.accept_active(colleague, "Add"))
    creation.press_accept(colleague, "Add")
    told = e2e.wait_for("the refusal told", lambda: e2e.look_for_matching(
        colleague, lambda a: e2e.showing(a) and a.name == REFUSED))
    x, y, w, h = told.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    e2e.focus_window_at(x + w // 2, y + h // 2, colleague.pid)
    e2e.key("Escape")
    e2e.wait_for("the refusal read", lambda: not e2e.shows_text(colleague, REFUSED))
    stays_active((colleague, nurse), 10)
    stayed_active((colleague, nurse), marks)
    shows_peer_camera(colleague, BLUE)
    shows_peer_camera(nurse, RED)

    marks = [len(colleague.log()), len(nurse.log())]
    e2e.press(colleague, "push button", "End call")
    call_state(colleague, "INACTIVE", marks[0])
    call_state(nurse, "INACTIVE", marks[1])


def main():
    e2e.main([call_from_the_chat, call_from_a_chat_never_opened], clients=2, devices=DEVICES)


if __name__ == "__main__":
    main()
