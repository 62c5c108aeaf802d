"""Two programs on one back end call each other as two users do: the demo user calls the colleague
from their chat's title bar, the colleague's program rings and the colleague accepts, both hold the
call, the demo user hangs up and both programs go back to the main screen. Test tones stand in for
the microphones."""

import argparse
import os
import sys

import chat
import e2e

DEVICES = ("microphone mic-a 440 Tone A\n"
           "speaker speaker Speaker\n")


def call_state(program, state, after=0):
    e2e.wait_for("call state %s" % state,
                 lambda: ("call state: " + state) in program.log()[after:])


def call_from_the_chat(back_end, caller, callee):
    chat.sign_in_demo_user(back_end, caller)
    chat.sign_in_colleague(back_end, callee)
    e2e.click(e2e.find(caller, "list item", chat.COLLEAGUE))
    e2e.press(caller, "push button", "Audio call")

    # The colleague's program rings; the colleague answers.
    e2e.press(callee, "push button", "Accept")
    call_state(caller, "ACTIVE")
    call_state(callee, "ACTIVE")
    for program in (caller, callee):
        e2e.find(program, "push button", "End call")
    if os.environ.get("CVD_SCREENSHOTS"):
        e2e.screenshot(os.path.join(os.environ["CVD_SCREENSHOTS"], "call-active.png"))

    marks = [len(caller.log()), len(callee.log())]
    e2e.press(caller, "push button", "End call")
    call_state(caller, "INACTIVE", marks[0])
    call_state(callee, "INACTIVE", marks[1])
    for program in (caller, callee):
        e2e.wait_for("the call controls to go", lambda: not e2e.shows_text(program, "End call"))
        e2e.find(program, "list", "Chats")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvani", required=True)
    parser.add_argument("--devserver", required=True)
    parser.add_argument("--keep", help="folder that keeps what a failed scenario leaves")
    parser.add_argument("scenarios", nargs="*")
    args = parser.parse_args()
    everything = [call_from_the_chat]
    chosen = [s for s in everything if not args.scenarios or s.__name__ in args.scenarios]
    sys.exit(1 if e2e.run(chosen, args.corvani, args.devserver, args.keep, 2, DEVICES) else 0)


if __name__ == "__main__":
    main()
