"""What the end-to-end scenarios share: the back end and one or more programs as processes, the
programs' controls found on the accessibility bus by role and name, typing and pressing as a user
does, bounded waits, and a screenshot with the logs kept when a scenario fails."""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

import pyatspi

from ownhome import own_home

# How many times longer every wait may take: more than one where the programs run under a sanitizer.
TIME_SCALE = float(os.environ.get("CVD_TIME_SCALE", "1"))

WAIT_S = 30
# A program's start on a loaded machine: its libraries, its window and its place on the bus.
START_WAIT_S = 180


class Failure(Exception):
    pass


class Skipped(Exception):
    """A scenario that cannot run here, with the reason."""


# The scenarios run() skipped.
SKIPPED = []

# The last line of a report of the sanitizers the programs may be built with, and the first line of
# an undefined-behaviour report, which halting on the error ends without a summary.
SANITIZER_SUMMARY = re.compile(r"^SUMMARY: \w+Sanitizer: .*$|^\S+:\d+:\d+: runtime error: .*$", re.MULTILINE)

# What the demo's people are known by: the phones they sign in with, which their profiles show, the
# e-mail addresses of their profiles and their full names. No program writes any of them into its log.
PERSONAL_DATA = ("15550100", "15550101", "15550102", "15550103", "demo@example.org", "grace@example.org",
                 "iris@example.org", "mail@example.org", "Demo User", "Grace Hill", "Iris Park", "Robin Vale")


def wait_for(what, check, timeout=WAIT_S, step=0.1):
    deadline = time.monotonic() + timeout * TIME_SCALE
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(step)
    raise Failure("timed out waiting for " + what)


class BackEnd:
    """devserver --demo on a free loopback port, with a home and XDG folders of its own; its
    console is read for the codes it sends, and takes commands with --commands. options are
    further devserver options (--conference-media)."""

    def __init__(self, path, folder, options=()):
        self.folder = folder
        self.deployment = os.path.join(folder, "deployment.json")
        self.log_path = os.path.join(folder, "devserver.log")
        self.lines = []
        self.lock = threading.Lock()
        env = dict(os.environ, **own_home(os.path.join(folder, "devserver", "home")))
        self.process = subprocess.Popen(
            [path, "--port", "0", "--demo", "--deployment", self.deployment, *options], env=env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        wait_for("the deployment override", lambda: os.path.exists(self.deployment)
                 and os.path.getsize(self.deployment) > 0)

    def _read(self):
        with open(self.log_path, "w") as log:
            for line in self.process.stdout:
                log.write(line)
                log.flush()
                with self.lock:
                    self.lines.append(line.rstrip("\n"))

    def code_for(self, destination, after=0):
        """The code sent to a phone number ("+15550100") or an address, once it appears."""
        pattern = re.compile(r"^code for " + re.escape(destination) + r": (\d+)$")

        def find():
            with self.lock:
                for line in self.lines[after:]:
                    match = pattern.match(line)
                    if match:
                        return match.group(1)
            return None
        return wait_for("the code for " + destination, find)

    def wait_line(self, *texts):
        """The first console line that holds one of the texts, once it appears."""
        def find():
            with self.lock:
                return next((line for line in self.lines if any(t in line for t in texts)), None)
        return wait_for("the console line " + " or ".join(map(repr, texts)), find)

    def command(self, line):
        """Types a command on the back end's console (devserver --commands)."""
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def line_count(self):
        with self.lock:
            return len(self.lines)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(5 * TIME_SCALE)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.reader.join(5)

    def output(self):
        with self.lock:
            return "\n".join(self.lines)


class Program:
    """corvani with a data folder and XDG folders of its own, pointed at the back end."""

    def __init__(self, path, folder, deployment, devices=None, arguments=()):
        """devices, when given, is the text of the calls library's test sources; arguments are the
        program's own."""
        self.folder = folder
        self.data = os.path.join(folder, "data")
        env = dict(os.environ, **own_home(os.path.join(folder, "home")))
        env.update({
            "CVD_DEPLOYMENT": deployment,
            "CVD_DATA_DIR": self.data,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "QT_QPA_PLATFORM": "xcb",
            "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu",
        })
        saved = os.path.dirname(os.path.abspath(path))
        if os.path.exists(os.path.join(saved, "libgui.so")):
            # A program saved by tools/startup-figures: its own libraries, not the build tree's its
            # run path names.
            env["LD_LIBRARY_PATH"] = saved
        if devices is not None:
            devices_path = os.path.join(folder, "devices.txt")
            with open(devices_path, "w") as file:
                file.write(devices)
            env["CVD_RTCLIB_TEST_DEVICES"] = devices_path
        if "ASAN_OPTIONS" in env:
            # Qt WebEngine deletes some objects of its own through a smaller type than they were made
            # with; the address sanitizer cannot leave one library out of that check.
            env["ASAN_OPTIONS"] += ":new_delete_type_mismatch=0"
        suppressions = re.search(r"suppressions=([^:]+)", env.get("LSAN_OPTIONS", ""))
        if suppressions:
            env["LSAN_OPTIONS"] = env["LSAN_OPTIONS"].replace(
                suppressions.group(0), "suppressions=" + self._leak_suppressions(suppressions.group(1)))
        env.pop("QT_QPA_PLATFORM_PLUGIN_PATH", None)
        # As root the program itself switches the web engine's sandbox off.
        env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
        self.path = path
        self.env = env
        self.stdout = open(os.path.join(folder, "corvani.out"), "w")
        # A group of its own: a program that the crash handler started again goes with it.
        self.process = subprocess.Popen([path, *arguments], env=env, stdout=self.stdout,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.pid = self.process.pid
        # The program restarts itself in the same group; pid is then the restarted one's.
        self.group = self.pid

    def running(self):
        if self.pid == self.process.pid:
            return self.process.poll() is None
        try:
            with open("/proc/%d/stat" % self.pid) as stat:
                return stat.read().rsplit(") ", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    def follow_restart(self):
        """Waits for the program to end and for the program it started again in its place, which
        the program then stands for."""
        before = self.pid
        wait_for("the end of program %d" % before, lambda: not self.running(), START_WAIT_S)
        if self.pid == self.process.pid and self.process.returncode != 0:
            raise Failure("program %d ended with %d" % (before, self.process.returncode))

        def restarted():
            for entry in os.listdir("/proc"):
                if not entry.isdigit() or int(entry) == before:
                    continue
                try:
                    with open("/proc/%s/stat" % entry) as stat:
                        name, rest = stat.read().split(" (", 1)[1].rsplit(") ", 1)
                except (OSError, IndexError, ValueError):
                    continue
                fields = rest.split()
                if name == "corvani" and int(fields[2]) == self.group and fields[0] != "Z":
                    return int(entry)
            return None
        self.pid = wait_for("the restart of program %d" % before, restarted)

    def arguments(self):
        """The arguments the program runs with, its path left out."""
        with open("/proc/%d/cmdline" % self.pid, "rb") as cmdline:
            return [part.decode() for part in cmdline.read().split(b"\0")[1:-1]]

    def _leak_suppressions(self, common):
        """The leak checker's suppressions for the program: the common ones and those of the parts
        of Qt only a program on a display with the accessibility bus uses."""
        path = os.path.join(self.folder, "lsan.supp")
        with open(path, "w") as out:
            for name in (common, os.path.join(os.path.dirname(common), "lsan-e2e.supp")):
                with open(name) as part:
                    out.write(part.read())
        return path

    def open_link(self, link):
        """Hands the link to the running program as the desktop's link handler does: a second start
        of the program with the link, which passes it to the first and ends."""
        second = subprocess.run([self.path, "--open", link], env=self.env, stdout=self.stdout,
                                stderr=subprocess.STDOUT, timeout=START_WAIT_S * TIME_SCALE)
        if second.returncode != 0:
            raise Failure("the second start ended with %d" % second.returncode)

    def log(self):
        try:
            with open(os.path.join(self.data, "Corvani.log"), errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def wait_started(self):
        """Waits until a window of the program shows on the accessibility bus."""
        def started():
            if not self.running():
                raise Failure("program %d ended" % self.pid)
            app = self.application()
            try:
                return app is not None and any(showing(window) for window in app)
            except Exception:
                return False
        wait_for("the start of program %d" % self.pid, started, START_WAIT_S)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10 * TIME_SCALE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        if self.running():
            os.kill(self.pid, signal.SIGTERM)
            try:
                wait_for("the end of program %d" % self.pid, lambda: not self.running(), 10)
            except Failure:
                pass
        try:
            os.killpg(self.group, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.stdout.close()

    def crash_dumps(self):
        """The crash handler's dumps in the program's data folder, each as its text."""
        folder = os.path.join(self.data, "dumps")
        try:
            names = sorted(name for name in os.listdir(folder) if name.endswith(".dmp"))
        except OSError:
            return []
        dumps = []
        for name in names:
            with open(os.path.join(folder, name), errors="replace") as dump:
                dumps.append(dump.read())
        return dumps

    def output(self):
        with open(os.path.join(self.folder, "corvani.out"), errors="replace") as out:
            return out.read()


def no_errors_logged(programs):
    """Fails with the ERROR lines the programs' logs hold, if any."""
    found = ["program %d: %s" % (program.pid, line) for program in programs
             for line in program.log().splitlines() if " ERROR " in line]
    if found:
        raise Failure("errors in the programs' logs: %s" % "; ".join(found))


def showing(accessible):
    try:
        return accessible.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def look_for_matching(program, matches):
    """The first control of the program the test accepts, None when none does."""

    def accepts(a):
        try:
            return a is not None and matches(a)
        except Exception:
            return False

    # Controls come and go while a page changes: a vanished one is looked for again.
    try:
        app = program.application()
        return pyatspi.findDescendant(app, accepts, breadth_first=True) if app is not None else None
    except Exception:
        return None


def look_for_showing(program, matches):
    """The first showing control the test accepts, searching only what shows: a hidden control's
    children are hidden too. Much quicker than a search of everything when the program is busy and
    answers the bus slowly."""
    def accepts(a):
        try:
            return matches(a)
        except Exception:
            return False

    try:
        app = program.application()
        queue = list(app) if app is not None else []
        while queue:
            a = queue.pop(0)
            if a is None or not showing(a):
                continue
            if accepts(a):
                return a
            queue.extend(children(a))
    except Exception:
        return None
    return None


def children(accessible):
    """The control's children that still answer: a list's rows go and come as it sorts them again,
    and one gone since the count was read leaves the others to be searched."""
    try:
        count = accessible.childCount
    except Exception:
        return []
    found = []
    for index in range(count):
        try:
            found.append(accessible.getChildAtIndex(index))
        except Exception:
            continue
    return found


def look_for(program, role, name):
    """The first showing control of the role whose name is the text given, None when none shows."""
    return look_for_showing(program, lambda a: a.getRoleName() == role and a.name == name)


def find(program, role, name, timeout=WAIT_S):
    """The first showing control of the role whose name is the text given, once it shows."""
    return wait_for("%s %r" % (role, name), lambda: look_for(program, role, name), timeout)


def shows_text(program, text):
    """Whether a showing control has the text as its name or its text."""
    def matches(a):
        if text in (a.name or ""):
            return True
        try:
            t = a.queryText()
            return text in t.getText(0, t.characterCount)
        except NotImplementedError:
            return False
        except Exception:
            return False
    return look_for_showing(program, matches) is not None


def window_under_pointer():
    """The top-level window under the pointer, None over the bare display."""
    shown = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True,
                           timeout=10).stdout
    found = re.search(r"^WINDOW=(\d+)$", shown, re.MULTILINE)
    return found.group(1) if found is not None else None


def process_of(window):
    """The process id the window tells as its owner's, None when it tells none."""
    told = subprocess.run(["xdotool", "getwindowpid", window], capture_output=True, text=True, timeout=10)
    return int(told.stdout) if told.returncode == 0 and told.stdout.strip().isdigit() else None


def focus_window_at(x, y, owner=None):
    """Gives the keyboard to the window under the point, as a click-to-focus window manager does
    on a press; the bare display of the tests has none. A program's own click does not make up
    for it: a press that comes while the program has not yet heard that it lost the keyboard to
    another program's window asks for nothing, and its window stays inactive. A window shown
    past the window manager (a menu, a tooltip) is left as it is. owner, when given, is the process
    id of the program the point is meant for: while a window of another program covers the point
    (its notification at the display's corner, over the program beside it), the pointer waits for
    it to go, as a user waits; a press there would reach the other program, and so would the keys
    after it."""
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True, timeout=10)

    def uncovered():
        window = window_under_pointer()
        if window is None or owner is None or process_of(window) == owner:
            return (window,)
        return None
    window, = wait_for("the point %d, %d uncovered for program %s" % (x, y, owner), uncovered)
    if window is None:
        return
    described = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, timeout=10).stdout
    if "Override Redirect State: yes" in described or "Map State: IsViewable" not in described:
        return
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)


def click_at(x, y, button=pyatspi.MOUSE_B1C, owner=None):
    """A click at the point, meant for the program whose process id is owner (focus_window_at)."""
    focus_window_at(x, y, owner)
    pyatspi.Registry.generateMouseEvent(x, y, button)


def click(accessible):
    """A click with the pointer in the middle of the control, as a user gives it the focus."""
    x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    click_at(x + w // 2, y + h // 2, owner=accessible.get_process_id())


def type_into(accessible, text):
    # A notice over the window takes the first click away, as it does from a user.
    for _ in range(3):
        click(accessible)
        try:
            wait_for("the focus on " + accessible.name,
                     lambda: accessible.getState().contains(pyatspi.STATE_FOCUSED), 2)
            break
        except Failure:
            continue
    else:
        raise Failure("no focus on " + accessible.name)
    if text:
        pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)


def press(program, role, name):
    """Presses the showing control; one that vanished under the hand is looked for again."""
    last = "inactive"
    asked = False
    for _ in range(10):
        # A busy program can act on a press and answer it too late for the bus: when the control
        # is gone after such a press, the press took (its page changed, as a press changes it).
        if asked and look_for(program, role, name) is None:
            time.sleep(0.5)
            if look_for(program, role, name) is None:
                return
        accessible = find(program, role, name)
        try:
            action = accessible.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            # An inactive button offers no action until it becomes active.
            if names:
                asked = True
                action.doAction(names.index("Press") if "Press" in names else 0)
                return
        except Exception as error:
            last = error
        time.sleep(0.5)
    raise Failure("cannot press %s %r: %s" % (role, name, last))


class PopupMenus:
    """The pop-up menus and other pop-up windows the programs show, learnt as a screen reader
    learns of them: a pop-up window is no child of a program's windows on the bus, so a menu is
    known by the event it sends as it shows. The listener is registered before the programs start,
    so they send it at once."""

    EVENT = "object:state-changed:showing"

    def __init__(self):
        self.shown = []
        pyatspi.Registry.registerEventListener(self._on_showing, self.EVENT)

    def _on_showing(self, event):
        try:
            role = event.source.getRoleName()
            # A pop-up panel (a picker) is no child of the program's windows either.
            if event.detail1 == 1 and role in ("popup menu", "panel"):
                self.shown.append((event.source.get_process_id(), event.source, role))
        except Exception:
            pass

    def dispatch(self):
        """Delivers the events that arrived: nothing runs a main loop here."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def latest(self, program, after, role="popup menu"):
        """The menu (or pop-up of the role) the program showed last, after that many pop-ups had
        shown, or None."""
        self.dispatch()
        for pid, shown, kind in reversed(self.shown[after:]):
            if pid == program.pid and kind == role:
                return shown
        return None


POPUP_MENUS = None


def open_menu(program, open_it, tries=3):
    """Opens a pop-up menu of the program by open_it (a right press on a control) and returns the
    menu once it shows; a press lost to a window that was still settling is given again."""
    for _ in range(tries):
        POPUP_MENUS.dispatch()
        mark = len(POPUP_MENUS.shown)
        open_it()
        try:
            return wait_for("a menu of program %d" % program.pid,
                            lambda: POPUP_MENUS.latest(program, mark), 10)
        except Failure:
            continue
    raise Failure("no menu of program %d opened" % program.pid)


def choose(menu, name):
    """Presses the menu's item with the name, as a screen reader presses it."""
    def item():
        for index in range(menu.childCount):
            child = menu.getChildAtIndex(index)
            if child is not None and child.name == name:
                return child
        return None
    found = wait_for("the menu item %r" % name, item, 5)
    action = found.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def right_press(accessible, x=None):
    """A right click of the pointer on the control's middle line: in its middle, at x from its
    left edge, or at -x from its right edge."""
    left, top, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    across = w // 2 if x is None else (x if x >= 0 else w + x)
    click_at(left + across, top + h // 2, pyatspi.MOUSE_B3C, accessible.get_process_id())


def erase(accessible, count):
    type_into(accessible, "")
    for _ in range(count):
        pyatspi.Registry.generateKeyboardEvent(0xff08, None, pyatspi.KEY_SYM)


def dismiss_notice():
    """Escape, as a user closes the notice over the window."""
    pyatspi.Registry.generateKeyboardEvent(0xff1b, None, pyatspi.KEY_SYM)


def key(*names):
    """Presses keys as the keyboard gives them to the focused window (xdotool names: "Tab",
    "shift+Tab", "Return", "Down", "shift+F10")."""
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def to_front(program):
    """Puts the program's window above the others, as a user brings a window forward by the part of
    it that shows; the bare display of the tests has no window manager to do it on a click."""
    subprocess.run(["xdotool", "windowraise", window_of(program)], check=True, timeout=10)


def give_focus(program):
    """Gives the program's window the keyboard, as a window manager gives a new window; the bare
    display of the tests has none."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window_of(program)], check=True)


def focused(program):
    """The showing control of the program that has the keyboard's focus, None when none has. A
    widget whose focus goes on to another reads as focused too (the frames around it, a scroll
    area giving it to its composer), and a focused list has its focused row: the one told is the
    deepest control that is no mere frame."""
    app = program.application()
    if app is None:
        return None

    def has_focus(a):
        try:
            if a is None or not a.getState().contains(pyatspi.STATE_FOCUSED) or not showing(a):
                return False
            # Qt marks a list's current row focused also while the list has not the focus.
            if a.getRoleName() == "list item":
                return a.parent is not None and a.parent.getState().contains(pyatspi.STATE_FOCUSED)
            return True
        except Exception:
            return False
    def role(a):
        try:
            return a.getRoleName()
        except Exception:
            # Gone since it was found.
            return None
    try:
        found = [(a, role(a)) for a in pyatspi.findAllDescendants(app, has_focus)]
    except Exception:
        return None
    present = [a for a, name in found if name is not None]
    controls = [a for a, name in found if name not in (None, "filler", "panel", "frame", "scroll pane")]
    return controls[-1] if controls else (present[-1] if present else None)


def tab_to(program, role, name, backwards=False, limit=80, within=False):
    """Presses Tab (Shift+Tab backwards) until the control of the role and name has the focus
    (within: one of its rows), as a keyboard user walks the screen; fails when the round never
    reaches it."""
    def matches(a):
        return a.getRoleName() == role and a.name == name
    seen = []
    for _ in range(limit):
        now = focused(program)
        try:
            if now is not None and (matches(now) or (within and now.parent is not None and matches(now.parent))):
                return now
            seen.append("%s %r" % (now.getRoleName(), now.name) if now is not None else "nothing")
        except Exception:
            seen.append("?")
        key("shift+Tab" if backwards else "Tab")
        time.sleep(0.1)
    raise Failure("Tab never reached %s %r, only %s" % (role, name, ", ".join(dict.fromkeys(seen))))


def arrow_to(program, role, name, arrow="Down", limit=60):
    """Presses the arrow key until the focused row is the one of the role and name."""
    for _ in range(limit):
        now = focused(program)
        try:
            if now is not None and now.getRoleName() == role and now.name == name:
                return now
        except Exception:
            pass
        key(arrow)
        time.sleep(0.1)
    raise Failure("the %s key never reached %s %r" % (arrow, role, name))


def arrow_toward(program, rows, name, limit=60):
    """Presses Down or Up, whichever way the row of the name lies from the focused row of the list
    rows, until it is the focused one: a list that sorts by presence may move that row above the
    focused one while the keys come."""
    seen = []
    for _ in range(limit):
        now = focused(program)
        arrow = "Down"
        try:
            if now is not None and now.getRoleName() == "list item":
                if now.name == name:
                    return now
                seen.append(now.name)
                names = [child.name for child in children(rows) if child is not None]
                if name in names and now.name in names and names.index(name) < names.index(now.name):
                    arrow = "Up"
        except Exception:
            pass
        key(arrow)
        time.sleep(0.1)
    raise Failure("the arrows never reached list item %r, only %s" % (name, ", ".join(dict.fromkeys(seen))))


def pick_by_keys(program, find_row):
    """Picks the person's row (find_row finds it) of a list of people as a keyboard user does: the
    focus into the list, the arrows to the row, Space. Such a list sorts by the people's presence, so
    its rows move whenever someone's status is refreshed and a click by place may land on a
    neighbour; the list's current row stays with its person, and the person's row may move above it.
    A row gone as the list sorted itself again before its list was read is found again."""
    def named_and_listed():
        row = find_row()
        try:
            listed = row.name, row.parent
        except Exception:
            return None
        return listed if listed[1] is not None else None
    name, rows = wait_for("the row and its list", named_and_listed)
    x, y, w, h = rows.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    focus_window_at(x + w // 2, y + h // 2, rows.get_process_id())

    def is_the_list(a):
        return (a is not None and a.getRoleName() == "list" and a.name == rows.name
                and tuple(a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
                == tuple(rows.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))
    # Another list of that name may lie behind a dialog: the list is known by its place too.
    seen = []
    for _ in range(40):
        now = focused(program)
        try:
            if now is not None and (is_the_list(now) or is_the_list(now.parent)):
                break
            seen.append("%s %r" % (now.getRoleName(), now.name) if now is not None else "nothing")
        except Exception:
            seen.append("?")
        key("Tab")
        time.sleep(0.1)
    else:
        raise Failure("Tab never reached the list %r, only %s" % (rows.name, ", ".join(dict.fromkeys(seen))))
    arrow_toward(program, rows, name)
    # The list takes the key's pick only while the pointer is over it.
    x, y, w, h = rows.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    focus_window_at(x + w // 2, y + h // 2, rows.get_process_id())
    key("space")


# What the census holds to: every showing control of these roles has a name, and those a user
# operates take the keyboard's focus.
NAMED_ROLES = ("push button", "check box", "radio button", "text", "password text", "list",
               "page tab", "page tab list", "toggle button", "combo box", "list item", "menu item",
               "slider")
FOCUSABLE_ROLES = ("push button", "check box", "radio button", "text", "password text", "list",
                   "page tab", "toggle button", "combo box", "slider")


def census(program, where):
    """Checks every showing control of the program as a screen reader meets it: a control of the
    roles above without a name, or an interactive one the keyboard cannot reach, fails with the
    list of them. where names the screen in the message."""
    app = program.application()
    if app is None:
        raise Failure("program %d is not on the bus" % program.pid)
    faults = []

    def visit(accessible, depth):
        if accessible is None or depth > 40:
            return
        try:
            if not showing(accessible):
                return
            role = accessible.getRoleName()
            state = accessible.getState()
            name = accessible.name or ""
            if role in NAMED_ROLES and not name.strip():
                faults.append("unnamed %s (parent %r)" % (role, accessible.parent.name if accessible.parent else ""))
            if (role in FOCUSABLE_ROLES and name and state.contains(pyatspi.STATE_ENABLED)
                    and not state.contains(pyatspi.STATE_FOCUSABLE)):
                faults.append("%s %r takes no focus" % (role, name))
            # A list's rows are checked by their names only, the first ones.
            count = accessible.childCount
            if role == "list":
                count = min(count, 30)
            for index in range(count):
                visit(accessible.getChildAtIndex(index), depth + 1)
        except Exception:
            return

    for window in app:
        visit(window, 0)
    if faults:
        raise Failure("accessibility census of %s: %s" % (where, "; ".join(sorted(set(faults)))))


def screenshot(path):
    try:
        from PIL import ImageGrab
        ImageGrab.grab(xdisplay=os.environ.get("DISPLAY")).save(path)
    except Exception as error:
        print("no screenshot:", error)


def colour_of(accessible):
    """The mean colour (r, g, b) of the middle quarter of the control as the display shows it."""
    from PIL import ImageGrab, ImageStat
    x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if w < 4 or h < 4:
        return None
    box = (x + w // 4, y + h // 4, x + 3 * w // 4, y + 3 * h // 4)
    picture = ImageGrab.grab(bbox=box, xdisplay=os.environ.get("DISPLAY")).convert("RGB")
    return tuple(int(c) for c in ImageStat.Stat(picture).mean)


def display_ready():
    try:
        from PIL import ImageGrab
        ImageGrab.grab(xdisplay=os.environ.get("DISPLAY"))
        return True
    except Exception:
        return False


def window_of(program):
    """The X window of the program's main window, once it is mapped."""
    def look():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid)],
                               capture_output=True, text=True)
        ids = found.stdout.split()
        return ids[0] if len(ids) == 1 else None
    return wait_for("the window of program %d" % program.pid, look)


def place(program, x, y):
    """Moves the program's window to (x, y) on the display and waits until it is there."""
    window = window_of(program)
    subprocess.run(["xdotool", "windowmove", window, str(x), str(y)], check=True)

    def arrived():
        shown = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                               capture_output=True, text=True).stdout
        return "X=%d\n" % x in shown and "Y=%d\n" % y in shown
    wait_for("the window of program %d at %d, %d" % (program.pid, x, y), arrived)


def side_by_side(programs, width=1024):
    """Places the programs' windows next to each other, none covering another: the pointer then
    reaches the control it aims at in each, and the keys go to the window under it."""
    for index, program in enumerate(programs):
        place(program, index * width, 0)


def run(scenarios, corvani, devserver, keep, clients=1, devices=None, options=(), ready=None, prepare=None,
        arguments=()):
    """Runs each scenario against a fresh back end (with the devserver options given) with that
    many programs, each with folders of its own (side by side when there are several); keeps what
    a failure leaves. devices is the test sources' text for every program, or a sequence of one
    text per program. ready, when given, is asked with the back end before the programs start and
    returns the reason to skip the scenario, or None. prepare, when given, is called with each
    program's index and data folder before that program starts. arguments are the programs' own."""
    # The virtual display may still be starting when the first program would connect to it.
    wait_for("the display", display_ready)
    global POPUP_MENUS
    if POPUP_MENUS is None:
        POPUP_MENUS = PopupMenus()
    failed = 0
    for scenario in scenarios:
        if not run_one(scenario, corvani, devserver, keep, clients, devices, options, ready, prepare,
                       arguments):
            failed += 1
    return failed


def run_one(scenario, corvani, devserver, keep, clients, devices, options, ready, prepare, arguments):
    """One run of the scenario as run describes it: True when it passed; a failed step, a crash,
    the sanitizers or the logs' audit fail it. What a failure leaves is kept under the scenario's
    name."""
    folder = tempfile.mkdtemp(prefix="e2e-%s-" % scenario.__name__)
    back_end = BackEnd(devserver, folder, options)
    programs = []
    passed = False
    try:
        reason = ready(back_end) if ready is not None else None
        if reason is not None:
            raise Skipped(reason)
        for index in range(clients):
            own = folder if clients == 1 else os.path.join(folder, "program%d" % (index + 1))
            own_devices = devices[index] if isinstance(devices, (list, tuple)) else devices
            if prepare is not None:
                prepare(index, os.path.join(own, "data"))
            programs.append(Program(corvani, own, back_end.deployment, own_devices, arguments))
        for program in programs:
            program.wait_started()
        if clients > 1:
            side_by_side(programs)
        scenario(back_end, *programs)
        passed = True
        print("PASS", scenario.__name__)
    except Skipped as skipped:
        passed = True
        SKIPPED.append(scenario.__name__)
        print("SKIP", scenario.__name__, "-", skipped)
    except Exception as error:
        print("FAIL", scenario.__name__, "-", error)
        traceback.print_exc()
        screenshot(os.path.join(folder, "screen.png"))
    finally:
        for program in programs:
            program.stop()
        back_end.stop()
    reports = [m.group(0) for process in [back_end, *programs]
               for m in SANITIZER_SUMMARY.finditer(process.output())]
    if reports:
        passed = False
        print("FAIL", scenario.__name__, "- the sanitizers reported:", *reports, sep="\n")
    dumps = [dump for program in programs for dump in program.crash_dumps()]
    if dumps:
        passed = False
        print("FAIL", scenario.__name__, "- a program crashed:", *dumps, sep="\n")
    leaks = sorted({item for program in programs for item in PERSONAL_DATA if item in program.log()})
    if leaks:
        passed = False
        print("FAIL", scenario.__name__, "- personal data reached a program's log:", ", ".join(leaks))
    if not passed and keep:
        target = os.path.join(keep, scenario.__name__)
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(folder, target, ignore=shutil.ignore_patterns("home"))
        print("kept in", target)
    shutil.rmtree(folder, ignore_errors=True)
    return passed


def main(everything, **run_options):
    """Runs the scenarios named on the command line (every one when none is named) as run does,
    and exits with 1 when one failed, 77 (skipped, for ctest) when one was skipped, else 0."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvani", required=True)
    parser.add_argument("--devserver", required=True)
    parser.add_argument("--keep", help="folder that keeps what a failed scenario leaves")
    parser.add_argument("scenarios", nargs="*")
    args = parser.parse_args()
    chosen = [s for s in everything if not args.scenarios or s.__name__ in args.scenarios]
    failed = run(chosen, args.corvani, args.devserver, args.keep, **run_options)
    sys.exit(1 if failed else (77 if SKIPPED else 0))
