"""Three programs in one conference on the back end's media server, as three users hold it: the
demo user starts a video conference in the clinic's team chat, the colleague and the nurse join it
from their invitations and start their cameras, each lists the others with their cameras on and
shows their pictures, each lists each other one speaking (the media server hears their tones above
silence), the nurse mutes and the others see it, the conference turns moderated and the demo user
mutes the others, the nurse asks for the word and the demo user gives it back to all while their
microphones stay muted until the colleague unmutes (the nurse stays muted), the colleague
shares the screen and the others see it shared and get its pictures, the nurse leaves while the
others go on, and the conference ends once the others leave. Test pictures and tones stand in for
the cameras and microphones. Skipped, with the reason, where the media server cannot run."""

import os

import pyatspi

import chat
import e2e
import signin

TEAM = "Clinic team"
PHONE_NURSE = "15550103"
NURSE = "Iris Park"
NAMES = (chat.DEMO_USER, chat.COLLEAGUE, NURSE)

# Each program's camera shows a colour of its own: the demo user's red, the colleague's green, the
# nurse's blue (as red, green, blue channels of the display).
COLOURS = ("red", "green", "blue")
DEVICES = ["camera cam-a %s Test camera\n"
           "microphone mic-a 440 Tone A\n"
           "speaker speaker Speaker\n" % colour for colour in COLOURS]

# Media through the media server take longer than the controls.
MEDIA_WAIT_S = 60


def media_server(back_end):
    line = back_end.wait_line("conference media server ready", "conferences are off")
    return None if "ready" in line else line


def sign_in_nurse(back_end, program):
    mark = back_end.line_count()
    signin.enter_phone(program, PHONE_NURSE)
    signin.enter_code(program, back_end.code_for("+" + PHONE_NURSE, mark))
    signin.reaches_main_screen(program)


# The participants list of each program, by process id. A search of a whole program takes tens of
# seconds while three programs show video on a loaded machine, so the rows are read from the list,
# found once (it stays on the bus while the side panel is closed).
PARTICIPANT_LISTS = {}


def participants_list(program):
    listed = PARTICIPANT_LISTS.get(program.pid)
    if listed is None:
        panel = e2e.look_for_matching(
            program, lambda a: a.getRoleName() == "filler" and a.name == "Participants")
        try:
            listed = next((a for a in panel if a is not None and a.getRoleName() == "list"), None)
        except Exception:
            listed = None
        if listed is not None:
            PARTICIPANT_LISTS[program.pid] = listed
    return listed


def participant_matching(program, matches):
    """The participants list's first row the test accepts, None when none does; a list that no
    longer answers, or answers without rows, is looked for afresh the next time."""
    listed = participants_list(program)
    try:
        rows = [row for row in listed if row is not None and row.getRoleName() == "list item"]
    except Exception:
        rows = []
    if not rows:
        PARTICIPANT_LISTS.pop(program.pid, None)
    for row in rows:
        try:
            if matches(row):
                return row
        except Exception:
            continue
    return None


def participant_row(program, name, muted, shows=""):
    """Waits until the participants list shows the participant with the microphone on or off
    (and what else the row says it shows)."""
    def matches(a):
        description = a.description or ""
        return (a.getRoleName() == "list item" and a.name == name
                and ("Microphone off" in description) == muted and shows in description)
    return e2e.wait_for("%s with the microphone %s" % (name, "off" if muted else "on"),
                        lambda: participant_matching(program, matches), MEDIA_WAIT_S)


def hears_the_others(programs):
    """Each program lists each other participant speaking at some point: the media server tells
    who speaks from the levels of the sound it receives, so each one's tone reached it above
    silence."""
    for program, own in zip(programs, NAMES):
        participants(program)
        for name in NAMES:
            if name == own:
                continue
            e2e.wait_for("%s to list %s speaking" % (own, name), lambda: participant_matching(
                program, lambda a: a.getRoleName() == "list item" and a.name == name
                and "speaking" in (a.description or "").split(", ")), MEDIA_WAIT_S)


def video_tile(program, name, shows="Video active"):
    """Waits until the program shows the participant's video: the tile says the video is active
    once its pictures arrive, and that a shared screen is shown once the screen's pictures do."""
    def matches(a):
        description = a.description or ""
        return (a.name == name and a.getRoleName() != "list item" and "Video active" in description
                and shows in description and e2e.showing(a))
    return e2e.wait_for("%s's video (%s)" % (name, shows), lambda: e2e.look_for_showing(program, matches),
                        MEDIA_WAIT_S)


def shows_colour(program, name, colour):
    """Waits until the participant's tile shows the colour of the participant's camera."""
    channel = COLOURS.index(colour)

    def dominated():
        shown = e2e.colour_of(video_tile(program, name))
        return shown is not None and all(shown[channel] > shown[other] + 60
                                         for other in range(3) if other != channel)
    e2e.wait_for("%s's %s picture" % (name, colour), dominated, MEDIA_WAIT_S)


def shot(name):
    folder = os.environ.get("CVD_SCREENSHOTS")
    if folder:
        e2e.screenshot(os.path.join(folder, name))


def participants(program):
    """Opens the participants list of the call unless it is open: its button reads checked while
    the list shows or slides in, when a press would close it."""
    if e2e.shows_text(program, "Participants ("):
        return
    button = e2e.find(program, "push button", "Participants")
    if not button.getState().contains(pyatspi.STATE_CHECKED):
        e2e.press(program, "push button", "Participants")
    e2e.wait_for("the participants list", lambda: e2e.shows_text(program, "Participants ("))


def row_gone(program, name):
    """Waits until no participants list shows the participant (the chats list's row of a chat
    with them stays)."""
    def gone():
        app = program.application()
        return app is not None and pyatspi.findDescendant(
            app, lambda a: a is not None and a.getRoleName() == "list item" and a.name == name
            and e2e.showing(a) and (a.parent is None or a.parent.name != "Chats")) is None
    e2e.wait_for("%s to leave the list" % name, gone, MEDIA_WAIT_S)


def microphone(program, muted):
    """Waits until the program's own microphone control reads muted (the right to speak gone,
    the control offers to raise the hand instead) or on (it offers to mute)."""
    if not muted:
        return e2e.find(program, "push button", "Mute mic", MEDIA_WAIT_S)
    e2e.find(program, "push button", "Raise hand", MEDIA_WAIT_S)
    return e2e.wait_for("the microphone control to read muted", lambda: e2e.look_for_matching(
        program, lambda a: a.getRoleName() == "push button" and a.name == "Unmute mic"))


def may_speak_muted(program):
    """Waits until the program's user may speak again while its microphone stays muted: the
    control offers to unmute, no longer to raise the hand."""
    def muted_with_the_word():
        return (e2e.look_for(program, "push button", "Unmute mic") is not None
                and e2e.look_for(program, "push button", "Raise hand") is None)
    e2e.wait_for("the word back with the microphone muted", muted_with_the_word, MEDIA_WAIT_S)


def moderator_mutes_the_others(back_end, demo, colleague, nurse):
    """The conference turns moderated, as its creator could have started it (the back end's
    console stands in for a start dialog the program does not have), and the demo user, its
    moderator, mutes the others: each other program's own microphone reads muted and every
    program lists the others muted. The nurse, who had muted itself, asks for the word, the demo
    user sees it and unmutes all: both may speak again, yet both microphones stay muted until
    their users unmute them; the colleague does, the nurse stays muted."""
    back_end.command("moderate")
    back_end.wait_line(" moderated")
    e2e.press(demo, "push button", "Mute all")
    for program in (colleague, nurse):
        microphone(program, True)
    for program, own in zip((demo, colleague, nurse), NAMES):
        for name in NAMES[1:]:
            if name != own:
                participant_row(program, name, True)
    shot("conference-muted.png")

    e2e.press(nurse, "push button", "Raise hand")
    e2e.find(nurse, "push button", "Lower hand")
    participant_row(demo, NURSE, True, "asks to speak")
    e2e.press(demo, "push button", "Unmute all")
    for program in (colleague, nurse):
        may_speak_muted(program)
    for program, own in zip((demo, colleague, nurse), NAMES):
        for name in NAMES[1:]:
            if name != own:
                participant_row(program, name, True)

    e2e.press(colleague, "push button", "Unmute mic")
    microphone(colleague, False)
    for program in (demo, nurse):
        participant_row(program, chat.COLLEAGUE, False)
    e2e.find(nurse, "push button", "Unmute mic")
    participant_row(demo, NURSE, True)


def start_video_conference(program):
    """Starts a video conference in the open chat: the title bar's conference menu, then "START"
    in the call initiation box (its buttons show their texts in capitals)."""
    e2e.press(program, "push button", "Conference call")
    e2e.click(e2e.find(program, "menu item", "Video Conference"))
    e2e.find(program, "push button", "START")
    e2e.census(program, "the conference's start")
    e2e.press(program, "push button", "START")
    e2e.find(program, "push button", "Leave call")


def three_in_a_conference(back_end, demo, colleague, nurse):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    sign_in_nurse(back_end, nurse)

    # The demo user starts a video conference in the team chat.
    chat.open_chat(demo, TEAM)
    start_video_conference(demo)

    # The others' programs show the invitation; they join, both before the invitation times out,
    # and start their cameras.
    e2e.find(colleague, "push button", "Accept call")
    e2e.census(colleague, "the conference's invitation")
    for program in (colleague, nurse):
        e2e.press(program, "push button", "Accept call")
    for program in (colleague, nurse):
        e2e.find(program, "push button", "Leave call")
        e2e.wait_for("the call to be active", lambda: "call state: ACTIVE" in program.log(), MEDIA_WAIT_S)
        e2e.press(program, "push button", "Start video")
        e2e.find(program, "push button", "Stop video")

    # Each lists the others with their cameras on and shows their pictures.
    for program, own in zip((demo, colleague, nurse), NAMES):
        participants(program)
        for name, colour in zip(NAMES, COLOURS):
            if name != own:
                participant_row(program, name, False, "camera on")
                shows_colour(program, name, colour)
    shot("conference-three.png")
    e2e.census(nurse, "the conference")
    hears_the_others((demo, colleague, nurse))
    shot("conference-speaking.png")

    # The nurse mutes; the others see it.
    e2e.press(nurse, "push button", "Mute mic")
    e2e.find(nurse, "push button", "Unmute mic")
    for program in (demo, colleague):
        participant_row(program, NURSE, True)

    moderator_mutes_the_others(back_end, demo, colleague, nurse)

    # The colleague chooses the screen to share; the others list it and get its pictures.
    e2e.press(colleague, "push button", "Screencast")
    e2e.click(e2e.find(colleague, "list item", "Screen 1"))
    for program in (demo, nurse):
        participant_row(program, chat.COLLEAGUE, False, "screen shared")
        video_tile(program, chat.COLLEAGUE, "screen shared")
    shot("conference-screen.png")

    # The nurse leaves: the nurse's call ends, the others go on without the nurse.
    e2e.press(nurse, "push button", "Leave call")
    e2e.wait_for("the nurse's call to end", lambda: "call state: INACTIVE" in nurse.log(), MEDIA_WAIT_S)
    for program in (demo, colleague):
        row_gone(program, NURSE)
        e2e.find(program, "push button", "Leave call")
    shot("conference-two.png")

    # The others leave: the conference ends, each program's team chat says so and the back end
    # closes the room. The moderator is asked whether to end the call for all and only leaves it.
    e2e.press(demo, "push button", "Leave call")
    e2e.find(demo, "push button", "Leave Call")
    e2e.census(demo, "the question to end the call for all")
    e2e.press(demo, "push button", "Leave Call")
    e2e.wait_for("the demo user's call to end", lambda: "call state: INACTIVE" in demo.log(), MEDIA_WAIT_S)
    e2e.press(colleague, "push button", "Leave call")
    back_end.wait_line(" ended, room closed")
    # The colleague's window has grown past its place by now and lies over the nurse's: each
    # window comes to the front before its chat is opened.
    for program in (demo, colleague, nurse):
        e2e.to_front(program)
        chat.open_chat(program, TEAM)
        chat.shows_message(program, "Conference ended (")


def main():
    e2e.main([three_in_a_conference], clients=3, devices=DEVICES,
             options=("--conference-media", "--commands"), ready=media_server)


if __name__ == "__main__":
    main()
