"""One account in two programs, and the account's settings: the demo user, signed in to both,
finds the other program among the active sessions of the first and terminates it, and the other
program returns to the sign-in screen. The colleague signs in there and opens the chat with the
demo user, whose status shows in its title bar. The demo user turns the local passcode on, locks
the program, is refused a wrong passcode and unlocks with the right one; then hides the last-seen
time from everybody, and the colleague's title bar shows no status any more. Neither program's
log holds a code or a passcode."""

import re

import pyatspi

import chat
import e2e
import signin

PASSCODE = "1357"
WRONG_PASSCODE = "8642"


def named(program, name):
    """The showing control with the name, of whatever role."""
    return e2e.wait_for("the control %r" % name, lambda: e2e.look_for_matching(
        program, lambda a: a.name == name and e2e.showing(a)))


def answer(program, name):
    """Presses the dialog's button, whose text the dialog may show in capitals."""
    button = e2e.wait_for("the button %r" % name, lambda: e2e.look_for_matching(
        program, lambda a: a.getRoleName() == "push button" and (a.name or "").upper() == name.upper()
        and e2e.showing(a)))
    e2e.press(program, "push button", button.name)


def open_page(program, name):
    """Clicks the navigation rail's button of the page."""
    button = e2e.wait_for("the rail's %r" % name, lambda: e2e.look_for_matching(
        program, lambda a: a.name == name and e2e.showing(a)
        and a.getRoleName() in ("push button", "radio button", "toggle button", "page tab")))
    e2e.press(program, button.getRoleName(), name)


def open_settings_row(program, name):
    open_page(program, "Settings")
    row = named(program, name)
    e2e.press(program, row.getRoleName(), name)


def status_shown(program, name):
    """The status line the chat's title bar tells of the person, "" when it tells none; None
    while no title bar of that person shows."""
    bar = e2e.look_for_matching(program, lambda a: e2e.showing(a) and a.name == name
                                and a.getRoleName() == "push button" and a.childCount > 0)
    if bar is None:
        return None
    status = bar.description or ""
    return status if status.startswith(("online", "last seen")) else ""


def screen_shown_since(program, screen, mark):
    return ("main window screen %d (" % screen) in program.log()[mark:]


def terminate_other_session(program):
    open_settings_row(program, "Active Sessions")
    sessions = e2e.find(program, "list", "Other sessions")
    row = e2e.wait_for("the other session", lambda: sessions.childCount == 1 and sessions.getChildAtIndex(0))
    e2e.census(program, "the active sessions dialog")
    x, y, w, h = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The row's "Terminate" is drawn at its right, below the first line.
    e2e.click_at(x + w - 40, y + h // 2, owner=program.pid)
    answer(program, "Yes")
    e2e.wait_for("no other session", lambda: sessions.childCount == 0)
    e2e.give_focus(program)
    e2e.dismiss_notice()
    e2e.wait_for("the sessions dialog closed", lambda: e2e.look_for(program, "list", "Other sessions") is None)


def fill(program, role, name, text):
    """Types the text into the field in place of what it holds."""
    e2e.type_into(e2e.find(program, role, name), "")
    e2e.key("ctrl+a", "BackSpace")
    if text:
        pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)


def sign_in_colleague_again(back_end, program):
    """The colleague on the sign-in page of a program that remembers the last phone number."""
    mark = back_end.line_count()
    log_mark = len(program.log())
    e2e.press(program, "push button", "Or log in using your phone number")
    fill(program, "text", "Calling code", signin.PHONE_TWO_STEP[:1])
    fill(program, "text", "Phone number", signin.PHONE_TWO_STEP[1:])
    e2e.press(program, "push button", "Next")
    code = back_end.code_for("+" + signin.PHONE_TWO_STEP, mark)
    signin.enter_code(program, code)
    e2e.type_into(e2e.find(program, "password text", "Password"), "two-step demo")
    e2e.press(program, "push button", "Done")
    e2e.wait_for("the colleague's main screen", lambda: screen_shown_since(program, 4, log_mark))
    return code


def lock_and_unlock(program):
    open_settings_row(program, "Turn On Passcode")
    e2e.type_into(e2e.find(program, "password text", "Passcode"), PASSCODE)
    e2e.type_into(e2e.find(program, "password text", "Repeat Passcode"), PASSCODE)
    answer(program, "Save")
    named(program, "Turn Off Passcode")
    open_page(program, "Chats")
    e2e.press(program, "push button", "Lock")
    field = e2e.find(program, "password text", "Your Code")
    e2e.census(program, "the lock screen")
    e2e.type_into(field, WRONG_PASSCODE)
    e2e.press(program, "push button", "START MESSAGING")
    e2e.wait_for("the wrong passcode refused", lambda: e2e.shows_text(program, "attempts left"))
    mark = len(program.log())
    fill(program, "password text", "Your Code", PASSCODE)
    e2e.press(program, "push button", "START MESSAGING")
    e2e.wait_for("the main screen again", lambda: screen_shown_since(program, 4, mark))


def hide_last_seen(program):
    open_settings_row(program, "Last Seen Privacy")
    e2e.census(program, "the last seen privacy dialog")
    e2e.click(e2e.find(program, "radio button", "Nobody"))
    answer(program, "Save")


def holds_token(log, secret):
    return re.search(r"(?<![0-9A-Za-z])%s(?![0-9A-Za-z])" % re.escape(secret), log) is not None


def one_account_two_programs(back_end, demo, other):
    codes = []
    for program in (demo, other):
        mark = back_end.line_count()
        signin.enter_phone(program, signin.PHONE_DEMO)
        code = back_end.code_for("+" + signin.PHONE_DEMO, mark)
        codes.append(code)
        signin.enter_code(program, code)
        signin.choose_community(program, "Demo Clinic")
        signin.reaches_main_screen(program)

    mark = len(other.log())
    terminate_other_session(demo)
    e2e.wait_for("the terminated program's sign-in screen", lambda: screen_shown_since(other, 1, mark))

    colleague = other
    codes.append(sign_in_colleague_again(back_end, colleague))
    chat.open_chat(colleague, chat.DEMO_USER)
    e2e.wait_for("the demo user's status", lambda: status_shown(colleague, chat.DEMO_USER))

    lock_and_unlock(demo)
    hide_last_seen(demo)
    e2e.wait_for("the demo user's status hidden", lambda: status_shown(colleague, chat.DEMO_USER) == "")

    for program in (demo, colleague):
        log = program.log()
        for secret in codes + [PASSCODE, WRONG_PASSCODE, "two-step demo"]:
            if holds_token(log, secret):
                raise e2e.Failure("%r reached the log of program %d" % (secret, program.pid))


if __name__ == "__main__":
    e2e.main([one_account_two_programs], clients=2)
