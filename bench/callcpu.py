"""The CPU each of two programs spends on a video call: the demo user calls the colleague (the
calls library's test sources for cameras and microphones), and once each shows the other's camera
the processor time of both programs is read over 30 s. Beside it in the same run, the anchor: the
same two programs signed in and at rest on their chats list for 30 s. Run by ctest -L bench under
a display and a session bus of its own, like the end-to-end scenarios."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import calls  # noqa: E402
import chat  # noqa: E402
import e2e  # noqa: E402

SECONDS = float(os.environ.get("CVD_CALLCPU_SECONDS", "30"))


def cpu_seconds(pid):
    """User and system time of the process and its threads, in seconds."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(programs, what):
    before = [cpu_seconds(program.pid) for program in programs]
    start = time.monotonic()
    time.sleep(SECONDS)
    wall = time.monotonic() - start
    after = [cpu_seconds(program.pid) for program in programs]
    load = os.getloadavg()[0]
    for index, (a, b) in enumerate(zip(before, after)):
        print("CALLCPU %-7s program %d: %5.1f %% of a core over %.0f s (load %.1f on %d CPUs)"
              % (what, index + 1, 100.0 * (b - a) / wall, wall, load, os.cpu_count()), flush=True)


def video_call(back_end, caller, callee):
    chat.sign_in_demo_user(back_end, caller)
    chat.sign_in_colleague(back_end, callee)
    measure((caller, callee), "at rest")
    e2e.click(e2e.find(caller, "list item", chat.COLLEAGUE))
    e2e.press(caller, "push button", "Video call")
    e2e.press(callee, "push button", "Accept")
    calls.call_state(caller, "ACTIVE")
    calls.call_state(callee, "ACTIVE")
    calls.shows_peer_camera(caller, calls.BLUE)
    calls.shows_peer_camera(callee, calls.RED)
    measure((caller, callee), "call")
    e2e.press(caller, "push button", "End call")


if __name__ == "__main__":
    e2e.main([video_call], clients=2, devices=calls.DEVICES)
