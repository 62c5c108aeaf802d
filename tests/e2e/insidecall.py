"""What three users do inside one conference on the back end's media server: the demo user starts a
video conference in the clinic's team chat; the colleague opens the chat's call link and joins from
the join page on "Join"; the nurse accepts the invitation. The colleague opens the calls settings
from the control panel (or its "More..." menu) and takes the second microphone, which the settings
keep, then shares the chosen screen, which the others see. The conference turns moderated and the
demo user mutes all; the nurse raises the hand and the demo user allows it from the nurse's row in
the participants list: the nurse may speak again and the demo user no longer lists the hand. The
demo user, the chat's creator, removes the colleague from the call, and the others no longer list
the colleague. They leave, and the conference ends with the last. Test pictures and tones stand in
for the cameras and microphones. Skipped, with the reason, where the media server cannot run."""

import subprocess

import pyatspi

import calllink
import chat
import conference
import e2e

NURSE = conference.NURSE
WAIT = conference.MEDIA_WAIT_S

# The colleague's program has a second microphone to choose.
DEVICES = list(conference.DEVICES)
DEVICES[1] += "microphone mic-b 880 Tone B\n"


def active(program, who):
    e2e.wait_for("%s's call to be active" % who, lambda: "call state: ACTIVE" in program.log(), WAIT)


def to_front(program):
    """Raises the program's window over its neighbours: with the call's side panel open it is
    wider than its place, and the pointer must reach what it aims at."""
    subprocess.run(["xdotool", "windowraise", e2e.window_of(program)], check=True, timeout=10)


def press_menu_item(program, item, timeout):
    """Presses the showing menu item as a screen reader presses it; False when none shows."""
    try:
        found = e2e.wait_for("the menu item %r" % item, lambda: e2e.look_for_matching(
            program, lambda a: a.getRoleName() == "menu item" and a.name == item and e2e.showing(a)), timeout)
    except e2e.Failure:
        return False
    action = found.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not names:
        return False
    action.doAction(names.index("Press") if "Press" in names else 0)
    return True


def row_menu(program, name, item, shows=""):
    """Presses the participant's row in the participants list and the item of its menu, which
    shows for a moment only."""
    conference.participants(program)
    to_front(program)
    # The chats list's row of a chat with the participant is no row of the participants list.
    row = e2e.wait_for("the row of %s" % name, lambda: e2e.look_for_matching(
        program, lambda a: a.getRoleName() == "list item" and a.name == name
        and shows in (a.description or "") and e2e.showing(a)
        and (a.parent is None or a.parent.name != "Chats")), WAIT)
    for _ in range(3):
        e2e.click(row)
        # The menu opens left of the row and stays while the pointer is on it, as a user's does.
        left, top, _, height = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(left - 30), str(top + height // 2)], check=True, timeout=10)
        if press_menu_item(program, item, 5):
            return
    raise e2e.Failure("no %r in the menu of %s" % (item, name))


def open_settings(program):
    """The control panel's "Settings", in its "More..." menu when the row has no room for it."""
    if e2e.look_for(program, "push button", "Settings") is not None:
        e2e.press(program, "push button", "Settings")
    else:
        e2e.press(program, "push button", "More...")
        if not press_menu_item(program, "Settings", 10):
            raise e2e.Failure("no Settings in the control panel's menu")
    e2e.find(program, "dialog", "Calls Settings")


def selected_microphone(program, name):
    def selected():
        found = e2e.look_for(program, "list item", name)
        return found is not None and found.getState().contains(pyatspi.STATE_SELECTED)
    e2e.wait_for("%s chosen as the microphone" % name, selected)


def inside_a_call(back_end, demo, colleague, nurse):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    conference.sign_in_nurse(back_end, nurse)

    chat.open_chat(demo, conference.TEAM)
    conference.start_video_conference(demo)
    active(demo, "the demo user")

    # The colleague joins from the join page of the call link, the nurse from the invitation
    # (taken first: it times out).
    e2e.find(colleague, "push button", "Accept call")
    e2e.press(nurse, "push button", "Accept call")
    colleague.open_link(calllink.LINK)
    e2e.press(colleague, "push button", "Join")
    e2e.find(colleague, "push button", "Leave call")
    active(colleague, "the colleague")
    e2e.find(nurse, "push button", "Leave call")
    active(nurse, "the nurse")
    for program, own in zip((demo, colleague, nurse), conference.NAMES):
        conference.participants(program)
        for name in conference.NAMES:
            if name != own:
                conference.participant_row(program, name, False)

    # The colleague takes the second microphone in the calls settings; they keep it.
    open_settings(colleague)
    to_front(colleague)
    e2e.click(e2e.find(colleague, "list item", "Tone B"))
    selected_microphone(colleague, "Tone B")
    e2e.census(colleague, "the calls settings")
    e2e.key("Escape")
    e2e.wait_for("the calls settings to close",
                 lambda: e2e.look_for(colleague, "dialog", "Calls Settings") is None)
    open_settings(colleague)
    selected_microphone(colleague, "Tone B")
    e2e.key("Escape")

    # The colleague shares the chosen screen; the others see it (the colleague's program turns to
    # the sharing strip).
    e2e.press(colleague, "push button", "Screencast")
    e2e.find(colleague, "list item", "Screen 1")
    e2e.census(colleague, "the screens to share")
    e2e.click(e2e.find(colleague, "list item", "Screen 1"))
    for program in (demo, nurse):
        conference.video_tile(program, chat.COLLEAGUE, "screen shared")
    conference.shot("insidecall-screen.png")

    # Moderated and muted, the nurse asks for the word and the demo user gives it from the row.
    back_end.command("moderate")
    back_end.wait_line(" moderated")
    e2e.press(demo, "push button", "Mute all")
    conference.microphone(nurse, True)
    e2e.press(nurse, "push button", "Raise hand")
    e2e.find(nurse, "push button", "Lower hand")
    conference.participant_row(demo, NURSE, True, "asks to speak")
    row_menu(demo, NURSE, "Allow to speak", "asks to speak")
    conference.may_speak_muted(nurse)
    e2e.wait_for("the hand to go from the demo user's list", lambda: e2e.look_for_matching(
        demo, lambda a: a.getRoleName() == "list item" and a.name == NURSE
        and "asks to speak" not in (a.description or "")), WAIT)
    conference.shot("insidecall-allowed.png")
    e2e.census(demo, "the moderated conference")

    # The demo user, who created the chat and the conference, removes the colleague: the
    # colleague's call ends and the others no longer list the colleague.
    row_menu(demo, chat.COLLEAGUE, "Remove from call")
    e2e.wait_for("the colleague's call to end", lambda: "call state: INACTIVE" in colleague.log(), WAIT)
    for program in (demo, nurse):
        conference.participants(program)
        conference.row_gone(program, chat.COLLEAGUE)
    conference.shot("insidecall-removed.png")

    # The others leave; the conference ends with the last.
    e2e.press(nurse, "push button", "Leave call")
    e2e.wait_for("the nurse's call to end", lambda: "call state: INACTIVE" in nurse.log(), WAIT)
    e2e.press(demo, "push button", "Leave call")
    back_end.wait_line(" ended, room closed")

def main():
    e2e.main([inside_a_call], clients=3, devices=DEVICES,
             options=("--conference-media", "--commands"), ready=conference.media_server)


if __name__ == "__main__":
    main()
