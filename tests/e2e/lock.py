"""A locked program tells nothing in its desktop notifications: the demo user, whose settings a
local passcode seals, unlocks the program, signs in and locks it again; the colleague writes to
the demo user, and the notification the demo user's program puts on the session bus names
neither the chat nor the sender, carries no text and offers nothing but opening the program.
Unlocked again, the next message's notification shows it. A notification service of the
scenario's own on the session bus writes down what the programs show and, as a desktop that keeps
its notifications does, never reports one closed."""

import atexit
import json
import os
import shutil
import subprocess
import sys
import tempfile

import chat
import e2e

PASSCODE = "2468"
SECRET = "The results are in: call me."
AFTER = "Lunch at noon?"
RECORD_FOLDER = tempfile.mkdtemp(prefix="e2e-notifications-")
atexit.register(shutil.rmtree, RECORD_FOLDER, ignore_errors=True)
RECORD = os.path.join(RECORD_FOLDER, "notifications.jsonl")


def start_notification_service():
    service = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "notificationservice.py"),
                                RECORD, "--keep"], stdout=subprocess.PIPE, text=True)
    atexit.register(service.terminate)
    line = service.stdout.readline().strip()
    if line != "ready":
        raise SystemExit("the notification service did not start: %r" % line)


def notifications(program):
    """What the program asked the notification service to show, oldest first."""
    try:
        with open(RECORD) as record:
            shown = [json.loads(line) for line in record if line.strip()]
    except OSError:
        return []
    return [entry for entry in shown if entry["pid"] == program.pid]


def seal_demo_settings(index, data):
    if index == 0:
        subprocess.run([os.environ["CVD_SEAL_SETTINGS"], data, PASSCODE], check=True)


def unlock(program):
    e2e.type_into(e2e.find(program, "password text", "Your Code"), PASSCODE)
    e2e.press(program, "push button", "START MESSAGING")


def locked_notifications(back_end, demo, colleague):
    unlock(demo)
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    to_demo = chat.open_chat(colleague, chat.DEMO_USER)

    e2e.press(demo, "push button", "Lock")
    e2e.find(demo, "password text", "Your Code")
    before = len(notifications(demo))
    chat.send(to_demo, SECRET)
    shown = e2e.wait_for("the locked program's notification",
                         lambda: notifications(demo)[before:])[0]
    said = shown["summary"] + "\n" + shown["body"]
    for secret in (SECRET, chat.COLLEAGUE, chat.DEMO_USER):
        if secret in said:
            raise e2e.Failure("the locked program's notification tells %r: %r" % (secret, said))
    if shown["actions"] != ["default", "Open"]:
        raise e2e.Failure("the locked program's notification offers %r" % shown["actions"])

    unlock(demo)
    e2e.wait_for("the main screen again", lambda: demo.log().count("main window screen 4 (") >= 2)
    before = len(notifications(demo))
    chat.send(to_demo, AFTER)
    e2e.wait_for("the unlocked program's notification of the message",
                 lambda: any(AFTER in entry["body"] for entry in notifications(demo)[before:]))


def main():
    start_notification_service()
    e2e.main([locked_notifications], clients=2, prepare=seal_demo_settings)


if __name__ == "__main__":
    main()
