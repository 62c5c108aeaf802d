"""Sign-in as a user does it: the phone number and the code the back end printed, a wrong code
first, the two-step password, and the e-mail log-in; each ends on the main screen, whose chats
page lists the demo conversations, and the captcha page's web helper has ended by then. The country is picked in the country picker, found by a part of
its name, and the code sent again by the delivery the user chose."""


import os
import re
import time

import pyatspi

import e2e

PHONE_DEMO = "15550100"
PHONE_TWO_STEP = "15550101"
PHONE_NEW = "15550102"


def web_helpers(program):
    """The program's web helpers running: the processes of the program whose parent it is."""
    found = 0
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as stat:
                name, rest = stat.read().split(" (", 1)[1].rsplit(") ", 1)
        except (OSError, IndexError, ValueError):
            continue
        if name == "corvani-web" and int(rest.split()[1]) == program.pid:
            found += 1
    return found


def enter_phone(program, digits):
    e2e.press(program, "push button", "Or log in using your phone number")
    e2e.type_into(e2e.find(program, "text", "Calling code"), digits[:1])
    e2e.type_into(e2e.find(program, "text", "Phone number"), digits[1:])
    e2e.press(program, "push button", "Next")


def enter_code(program, code):
    e2e.type_into(e2e.find(program, "text", "Code"), code)


def choose_community(program, name):
    """Clicks the community's tile in the community page's grid once it stays in place: the grid
    grows and centres itself again as the pages of the public list arrive."""
    def extents():
        tile = e2e.find(program, "list item", name)
        return tile.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def settled():
        before = extents()
        time.sleep(0.5)
        return before == extents()
    e2e.wait_for("the community page's grid in place", settled)
    e2e.click(e2e.find(program, "list item", name))


def reaches_main_screen(program):
    e2e.wait_for("the main screen", lambda: "main window screen 4 (" in program.log())


def phone_and_code(back_end, program):
    mark = back_end.line_count()
    enter_phone(program, PHONE_DEMO)
    code = back_end.code_for("+" + PHONE_DEMO, mark)
    wrong = str((int(code) + 1) % 100000).zfill(len(code))
    enter_code(program, wrong)
    e2e.wait_for("the wrong code's message",
                 lambda: "You have entered an invalid code." in program.log())
    e2e.dismiss_notice()
    field = e2e.find(program, "text", "Code")
    e2e.erase(field, len(wrong))
    enter_code(program, code)
    choose_community(program, "Demo Clinic")
    reaches_main_screen(program)
    # The captcha page's web helper went with the page.
    e2e.wait_for("the web helper's end", lambda: web_helpers(program) == 0)
    # The code as a token of its own: its digits may well stand inside an id or a time.
    if re.search(r"(?<![0-9A-Za-z])%s(?![0-9A-Za-z])" % code, program.log()):
        raise e2e.Failure("the code reached the program's log")


def two_step_password(back_end, program):
    mark = back_end.line_count()
    enter_phone(program, PHONE_TWO_STEP)
    enter_code(program, back_end.code_for("+" + PHONE_TWO_STEP, mark))
    password = e2e.find(program, "password text", "Password")
    e2e.census(program, "the two-step password page")
    e2e.type_into(password, "two-step demo")
    e2e.press(program, "push button", "Done")
    reaches_main_screen(program)


def email_log_in(back_end, program):
    e2e.press(program, "push button", "Or log in using your phone number")
    e2e.press(program, "push button", "LOGIN BY EMAIL")
    e2e.find(program, "text", "Email Address")
    e2e.census(program, "the e-mail page")
    e2e.type_into(e2e.find(program, "text", "Email Address"), "mail@example.org")
    e2e.type_into(e2e.find(program, "password text", "Password"), "mail-demo")
    e2e.press(program, "push button", "Next")
    reaches_main_screen(program)


def demo_chats(back_end, program):
    """After sign-in the chats page lists the demo conversations of the chosen community."""
    mark = back_end.line_count()
    enter_phone(program, PHONE_DEMO)
    enter_code(program, back_end.code_for("+" + PHONE_DEMO, mark))
    choose_community(program, "Demo Clinic")
    reaches_main_screen(program)
    e2e.find(program, "list", "Chats")
    for name in ("Alice Moreau", "Ben Okafor"):
        e2e.find(program, "list item", name)
    e2e.census(program, "the main screen")


def country_and_resend(back_end, program):
    e2e.press(program, "push button", "Or log in using your phone number")
    e2e.press(program, "push button", "Select Country")
    e2e.type_into(e2e.find(program, "text", "Search"), "united st")
    e2e.census(program, "the country picker")
    e2e.click(e2e.find(program, "list item", "United States"))
    calling_code = e2e.find(program, "text", "Calling code")
    e2e.wait_for("the calling code of the United States",
                 lambda: calling_code.queryText().getText(0, -1) == PHONE_DEMO[:1])
    mark = back_end.line_count()
    e2e.type_into(e2e.find(program, "text", "Phone number"), PHONE_DEMO[1:])
    e2e.press(program, "push button", "Next")
    back_end.code_for("+" + PHONE_DEMO, mark)

    # Once the countdown is over, the code comes again by a voice call.
    e2e.find(program, "push button", "Resend Code", 90)
    mark = back_end.line_count()
    e2e.press(program, "push button", "Resend Code")
    e2e.census(program, "the resend dialog")
    e2e.press(program, "push button", "Voice call")
    back_end.wait_line("code delivery for +%s: voice call" % PHONE_DEMO)
    enter_code(program, back_end.code_for("+" + PHONE_DEMO, mark))
    choose_community(program, "Demo Clinic")
    reaches_main_screen(program)


def named_in_settings(program, name):
    """Settings names the signed-in user so."""
    import account
    account.open_page(program, "Settings")
    e2e.wait_for("Settings naming %s" % name, lambda: e2e.look_for_matching(
        program, lambda a: a.name == name and e2e.showing(a)))


def new_member_is_named(back_end, program):
    """A new member registers in the public library with a first and a last name, and goes by them."""
    mark = back_end.line_count()
    enter_phone(program, PHONE_NEW)
    enter_code(program, back_end.code_for("+" + PHONE_NEW, mark))
    choose_community(program, "Demo Public Library")
    e2e.type_into(e2e.find(program, "text", "Name"), "Ada")
    e2e.type_into(e2e.find(program, "text", "Last Name"), "Quist")
    e2e.key("Return")
    reaches_main_screen(program)
    named_in_settings(program, "Ada Quist")


def email_account_is_itself(back_end, program):
    """The e-mail account goes by its own name, not the phone account's."""
    email_log_in(back_end, program)
    named_in_settings(program, "Robin Vale")


def main():
    e2e.main([phone_and_code, two_step_password, email_log_in, demo_chats, country_and_resend,
              new_member_is_named, email_account_is_itself])


if __name__ == "__main__":
    main()
