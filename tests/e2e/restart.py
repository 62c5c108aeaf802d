"""Settings that reach beyond the window. A change of scale restarts the program with what it was started with: its own arguments, its
data folder and its deployment. The restarted program, in the process group of the first, connects
to the same back end and, still signed in, offers the demo user's communities and opens on the
chats of the one chosen; at the new scale,
as before it, the window fits the display whole. "Send Log" hands the log to the back end's
collector and says so."""

import os
import subprocess

import account
import chat
import e2e
import signin

ARGUMENTS = ["testmode"]


def display_size():
    from PIL import ImageGrab
    return ImageGrab.grab(xdisplay=os.environ.get("DISPLAY")).size


def window_fits(program, what):
    width, height = display_size()

    def fits():
        shown = subprocess.run(["xdotool", "getwindowgeometry", "--shell", e2e.window_of(program)],
                               capture_output=True, text=True).stdout
        place = dict(line.split("=", 1) for line in shown.split())
        x, y, w, h = (int(place[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        return x >= 0 and y >= 0 and x + w <= width and y + h <= height and (x, y, w, h)
    try:
        e2e.wait_for(what, fits, 10)
    except e2e.Failure:
        raise e2e.Failure("%s: the window lies beyond the display %dx%d" % (what, width, height))


def scale_restart(back_end, program):
    chat.sign_in_demo_user(back_end, program)
    window_fits(program, "the window at the first scale")
    port = back_end.wait_line("devserver listening on ").rsplit(":", 1)[1]
    account.open_page(program, "Settings")
    e2e.press(program, "page tab", "150%")
    mark = len(program.log())
    account.answer(program, "Yes")
    first = program.pid
    program.follow_restart()
    if program.arguments() != ARGUMENTS + ["restart"]:
        raise e2e.Failure("program %d restarted as %d with %r" % (first, program.pid, program.arguments()))
    program.wait_started()
    e2e.wait_for("the restarted program's connection to the back end",
                 lambda: "connecting to 127.0.0.1:%s " % port in program.log()[mark:])
    # Still signed in: the account's communities come from the back end to choose from.
    signin.choose_community(program, "Demo Clinic")
    e2e.wait_for("the restarted program's main screen", lambda: "main window screen 4 (" in program.log()[mark:])
    e2e.find(program, "list", "Chats")
    e2e.find(program, "list item", "Alice Moreau")
    window_fits(program, "the window at 150 %")
    if "192.0.2." in program.log()[mark:]:
        raise e2e.Failure("the restarted program tried the built-in address")
    e2e.no_errors_logged([program])


def send_log(back_end, program):
    chat.sign_in_demo_user(back_end, program)
    account.open_settings_row(program, "Send Log")
    account.answer(program, "Yes")
    e2e.wait_for("the log sent", lambda: e2e.shows_text(program, "Log file was successfully sent to Corvani team."))
    if "Failed to send log file." in program.log():
        raise e2e.Failure("the log was not sent")
    e2e.no_errors_logged([program])


def main():
    e2e.main([scale_restart, send_log], arguments=ARGUMENTS)


if __name__ == "__main__":
    main()
