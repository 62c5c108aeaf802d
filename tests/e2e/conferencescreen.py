"""A screen shared in a conference of three on the back end's media server, by programs on a
machine without cameras: the demo user starts a video conference in the clinic's team chat, the
colleague and the nurse join it from their ringing windows, each over its own program's window,
each program's stage shows a tile for each other participant, the nurse's program tells once that
its microphone is not working, and a click on the call's controls beside that notice reaches them,
and the colleague shares the X display ("Screen 1"). A window of
one colour stands on the colleague's part of the display, where the colleague's main window was
before it gave way to the sharing bar: the others' tiles of the colleague show that colour, read
from their pixels. Stopped, the colour goes from their tiles. Skipped, with the reason, where the
media server cannot run."""

import os
import subprocess
import time

import pyatspi

import chat
import conference
import e2e

# The nurse's machine has no microphone either.
DEVICES = ["microphone mic-a 440 Tone\nspeaker speaker Speaker\n",
           "microphone mic-b 550 Tone\nspeaker speaker Speaker\n",
           "speaker speaker Speaker\n"]
MIC_NOTICE = "Your microphone isn't working."
# Longer than the microphone check's interval.
NOTICE_AGAIN_S = 25
MAGENTA = (255, 0, 255)


def coloured_window(x, y, width, height):
    """A window of nothing but magenta at that place of the display."""
    colour = "#%02x%02x%02x" % MAGENTA
    return subprocess.Popen(["xmessage", "-bg", colour, "-fg", colour, "-bd", colour, "-buttons", "",
                             "-geometry", "%dx%d+%d+%d" % (width, height, x, y), " "])


def magenta_share(accessible):
    """The share of the control's pixels near magenta, as the display shows it."""
    from PIL import ImageGrab
    x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if w < 4 or h < 4:
        return 0.0
    picture = ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=os.environ.get("DISPLAY")).convert("RGB")
    near = sum(1 for pixel in picture.getdata() if all(abs(c - m) < 48 for c, m in zip(pixel, MAGENTA)))
    return near / float(w * h)


def shows_the_shared_screen(program):
    """Waits until the program's tile of the colleague shows the shared screen's pictures: a good
    part of it in the window's colour."""
    tile = conference.video_tile(program, chat.COLLEAGUE, "screen shared")
    e2e.wait_for("the colleague's shared screen in program %d" % program.pid,
                 lambda: magenta_share(tile) > 0.15, conference.MEDIA_WAIT_S)


def shows_no_shared_screen(program):
    """Waits until nothing of the program's shows the window's colour."""
    def gone():
        app = program.application()
        return app is not None and app.childCount > 0 and magenta_share(app.getChildAtIndex(0)) < 0.01
    e2e.wait_for("the colleague's screen gone in program %d" % program.pid, gone, conference.MEDIA_WAIT_S)


def rings_over_its_window(program, index):
    """The program's ringing window lies over its own main window, the index-th from the left."""
    def ringing():
        app = program.application()
        for window in e2e.children(app) if app is not None else []:
            if window is not None and window.name == "Call window" and e2e.showing(window):
                return window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return None
    x, _, w, _ = e2e.wait_for("the ringing window of program %d" % program.pid, ringing)
    if not (index * 1024 <= x and x + w <= (index + 1) * 1024):
        raise e2e.Failure("the ringing window of program %d lies at %d, width %d" % (program.pid, x, w))


def shows_participant_tiles(program, own):
    """Waits until the program's stage shows a tile, without video, for each other participant."""
    for name in conference.NAMES:
        if name != own:
            e2e.wait_for("%s's tile in program %d" % (name, program.pid), lambda: e2e.look_for_showing(
                program, lambda a: a.name == name and (a.description or "") == "No video"),
                conference.MEDIA_WAIT_S)


def notice_leaves_the_controls(program):
    """The microphone notice shows over the call, and a click on the call's microphone control
    reaches the control; closed, the notice does not come again in this call."""
    e2e.wait_for("the microphone notice", lambda: e2e.shows_text(program, MIC_NOTICE), conference.MEDIA_WAIT_S)
    e2e.click(e2e.find(program, "push button", "Mute mic"))
    e2e.find(program, "push button", "Unmute mic")
    if not e2e.shows_text(program, MIC_NOTICE):
        raise e2e.Failure("the click on the call's control closed the notice")
    e2e.press(program, "push button", "CLOSE")
    e2e.wait_for("the notice closed", lambda: not e2e.shows_text(program, MIC_NOTICE))
    end = time.monotonic() + NOTICE_AGAIN_S
    while time.monotonic() < end:
        if e2e.shows_text(program, MIC_NOTICE):
            raise e2e.Failure("the microphone notice came again in the call")
        time.sleep(1)


def screen_without_cameras(back_end, demo, colleague, nurse):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    conference.sign_in_nurse(back_end, nurse)
    chat.open_chat(demo, conference.TEAM)
    conference.start_video_conference(demo)
    e2e.find(colleague, "push button", "Accept call")
    for index, program in ((1, colleague), (2, nurse)):
        rings_over_its_window(program, index)
    for program in (colleague, nurse):
        e2e.press(program, "push button", "Accept call")
    for program in (colleague, nurse):
        e2e.find(program, "push button", "Leave call")
        e2e.wait_for("the call to be active", lambda: "call state: ACTIVE" in program.log(),
                     conference.MEDIA_WAIT_S)
    for program, own in zip((demo, colleague, nurse), conference.NAMES):
        shows_participant_tiles(program, own)
    conference.shot("conference-tiles.png")
    notice_leaves_the_controls(nurse)

    e2e.press(colleague, "push button", "Screencast")
    e2e.click(e2e.find(colleague, "list item", "Screen 1"))
    e2e.find(colleague, "push button", "Leave call")
    window = coloured_window(1024, 0, 1024, 800)
    try:
        for program in (demo, nurse):
            shows_the_shared_screen(program)
        conference.shot("conference-screen-pixels.png")
        e2e.press(colleague, "push button", "Screencast")
        for program in (demo, nurse):
            shows_no_shared_screen(program)
    finally:
        window.kill()
        window.wait()


def main():
    e2e.main([screen_without_cameras], clients=3, devices=DEVICES,
             options=("--conference-media", "--commands"), ready=conference.media_server)


if __name__ == "__main__":
    main()
