"""The CPU each of two programs spends on a video call: the demo user calls the colleague (the
calls library's test sources for cameras and microphones), and once each shows the other's camera
the processor time of both programs is read over 30 s, whole and by thread. Beside it in the same
run, the anchor: the same two programs signed in and at rest on their chats list for 30 s. Run by
ctest -L bench under a display and a session bus of its own, like the end-to-end scenarios."""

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


def thread_seconds(pid):
    """User and system time of each thread of the process, in seconds, by thread id and name."""
    times = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as stat:
                text = stat.read()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text.rsplit(")", 1)[1].split()
        times[(tid, name)] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return times


def by_thread(before, after, wall):
    """The threads that took most, named as the kernel knows them, threads of one name summed."""
    shares = {}
    for (tid, name), seconds in after.items():
        shares[name] = shares.get(name, 0.0) + seconds - before.get((tid, name), 0.0)
    busiest = sorted(shares.items(), key=lambda item: -item[1])[:8]
    return ", ".join("%s %.1f %%" % (name, 100.0 * seconds / wall) for name, seconds in busiest)


def measure(programs, what):
    threads_before = [thread_seconds(program.pid) for program in programs]
    before = [cpu_seconds(program.pid) for program in programs]
    start = time.monotonic()
    time.sleep(SECONDS)
    wall = time.monotonic() - start
    after = [cpu_seconds(program.pid) for program in programs]
    threads_after = [thread_seconds(program.pid) for program in programs]
    load = os.getloadavg()[0]
    for index, (a, b) in enumerate(zip(before, after)):
        print("CALLCPU %-7s program %d: %5.1f %% of a core over %.0f s (load %.1f on %d CPUs)"
              % (what, index + 1, 100.0 * (b - a) / wall, wall, load, os.cpu_count()), flush=True)
        print("CALLCPU %-7s program %d by thread: %s"
              % (what, index + 1, by_thread(threads_before[index], threads_after[index], wall)), flush=True)


def video_call(back_end, caller, callee):
    chat.sign_in_demo_user(back_end, caller)
    chat.sign_in_colleague(back_end, callee)
    measure((caller, callee), "at rest")
    e2e.click(e2e.find(caller, "list item", chat.COLLEAGUE))
    e2e.press(caller, "push button", "Video call")
    e2e.press(callee, "push button", "Accept call")
    calls.call_state(caller, "ACTIVE")
    calls.call_state(callee, "ACTIVE")
    calls.shows_peer_camera(caller, calls.BLUE)
    calls.shows_peer_camera(callee, calls.RED)
    measure((caller, callee), "call")
    e2e.press(caller, "push button", "End call")


if __name__ == "__main__":
    e2e.main([video_call], clients=2, devices=calls.DEVICES)
