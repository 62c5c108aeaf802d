"""Two users chatting, each in a program of their own on one back end: the demo user and the
colleague open their chat with each other, the demo user writes and the colleague's program shows
the message arriving, the colleague answers and the demo user's program shows the answer."""

import os

import pyatspi

import e2e
import signin

COLLEAGUE = "Grace Hill"
DEMO_USER = "Demo User"
GREETING = "Are you in the clinic today?"


def sign_in_demo_user(back_end, program):
    mark = back_end.line_count()
    signin.enter_phone(program, signin.PHONE_DEMO)
    signin.enter_code(program, back_end.code_for("+" + signin.PHONE_DEMO, mark))
    e2e.press(program, "push button", "Demo Clinic")
    signin.reaches_main_screen(program)


def sign_in_colleague(back_end, program):
    mark = back_end.line_count()
    signin.enter_phone(program, signin.PHONE_TWO_STEP)
    signin.enter_code(program, back_end.code_for("+" + signin.PHONE_TWO_STEP, mark))
    e2e.type_into(e2e.find(program, "password text", "Password"), "two-step demo")
    e2e.press(program, "push button", "Done")
    signin.reaches_main_screen(program)


def open_chat(program, name):
    """Clicks the chat in the chats list; the composer of the chat is returned."""
    e2e.click(e2e.find(program, "list item", name))
    return e2e.find(program, "text", "Message")


def send(composer, text):
    e2e.type_into(composer, text)
    pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)


def shows_message(program, text):
    e2e.wait_for("the message %r" % text, lambda: e2e.shows_text(program, text))


def two_users_chat(back_end, demo, colleague):
    sign_in_demo_user(back_end, demo)
    sign_in_colleague(back_end, colleague)
    to_colleague = open_chat(demo, COLLEAGUE)
    to_demo = open_chat(colleague, DEMO_USER)
    shows_message(demo, GREETING)
    shows_message(colleague, GREETING)

    send(to_colleague, "Yes, until five.")
    shows_message(colleague, "Yes, until five.")
    send(to_demo, "I will come by at four.")
    shows_message(demo, "I will come by at four.")
    shots = os.environ.get("CVD_SCREENSHOTS")
    if shots:
        e2e.screenshot(os.path.join(shots, "two_users_chat.png"))


def main():
    e2e.main([two_users_chat], clients=2)


if __name__ == "__main__":
    main()
