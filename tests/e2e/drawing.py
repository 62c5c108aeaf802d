"""Drawing, with two programs on one back end. The demo user sends the colleague a screenshot from
their chat: the countdown hides the window, the demo user draws an arrow across the screen's
picture, writes a word at its tail, masks an area and accepts; the colleague's chat shows the
one photo in the arrow's colour and the demo user's window is back. In a call, the demo user opens
the whiteboard and draws on it; the colleague sees the stroke as the shared screen, and nothing of
it once the whiteboard is closed."""

import subprocess
import time

import pyatspi

import calls
import chat
import e2e

MAGENTA = (255, 0, 255)
# The cells of the tools panel's grids.
ARROW_TOOL = 2
WIDEST_LINE = 3
LARGEST_PEN = 3
MAGENTA_CELL = 7


def pick(program, grid, index, rows, columns=4):
    """Clicks a cell of the tools panel's grid found by its title, as the pointer does."""
    x, y, w, h = e2e.find(program, "filler", grid).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    cell = w // columns
    title = h - rows * cell
    pyatspi.Registry.generateMouseEvent(x + (index % columns) * cell + cell // 2,
                                        y + title + (index // columns) * cell + cell // 2, pyatspi.MOUSE_B1C)


def drag(points):
    """A left-button gesture of the pointer through the points on the display."""
    x, y = points[0]
    pyatspi.Registry.generateMouseEvent(x, y, "abs")
    pyatspi.Registry.generateMouseEvent(x, y, "b1p")
    for x, y in points[1:]:
        time.sleep(0.05)
        pyatspi.Registry.generateMouseEvent(x, y, "abs")
    time.sleep(0.05)
    pyatspi.Registry.generateMouseEvent(x, y, "b1r")


def sheet_origin(program):
    x, y, _, _ = e2e.find(program, "filler", "Drawing sheet").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return x, y


def photo_rows(program):
    rows = e2e.find(program, "list", "Messages")
    return rows.childCount


def screenshot_to_the_chat(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    chat.open_chat(colleague, chat.DEMO_USER)
    chat.open_chat(demo, chat.COLLEAGUE)
    before = photo_rows(colleague)
    x, y, w, h = e2e.find(demo, "push button", "Attach").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The menu opens while the pointer is over the button.
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "abs")
    e2e.click(e2e.find(demo, "menu item", "Screenshot"))
    e2e.find(demo, "push button", "Capture now")
    e2e.census(demo, "the screenshot countdown")
    e2e.press(demo, "push button", "Capture now")

    left, top = sheet_origin(demo)
    e2e.census(demo, "the screenshot editor")
    e2e.press(demo, "push button", "Draw")
    pick(demo, "Tool", ARROW_TOOL, rows=2)
    pick(demo, "Width", WIDEST_LINE, rows=1)
    pick(demo, "Color", MAGENTA_CELL, rows=3)
    drag([(left + 700 + step * 50, top + 400) for step in range(13)])
    e2e.type_into(e2e.find(demo, "text", "Enter text"), "here")
    pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)
    e2e.press(demo, "push button", "Mask Area")
    drag([(left + 300, top + 600), (left + 400, top + 650), (left + 500, top + 700)])
    e2e.press(demo, "push button", "Accept")
    e2e.press(demo, "push button", "Send")

    e2e.wait_for("the arrow's colour in the colleague's chat",
                 lambda: chat.shows_colour(colleague, MAGENTA, least=60, tolerance=64))
    e2e.wait_for("one photo more in the colleague's chat", lambda: photo_rows(colleague) == before + 1)
    e2e.find(demo, "list", "Chats")
    e2e.wait_for("the demo user's window back", lambda: chat.shows_colour(demo, MAGENTA, least=60, tolerance=64))


def whiteboard_windows():
    """The ids of the whiteboard windows that show on the display."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", " - whiteboard$"],
                           capture_output=True, text=True)
    return found.stdout.split()


def whiteboard_window():
    def look():
        ids = whiteboard_windows()
        return ids[0] if len(ids) == 1 else None
    return e2e.wait_for("the whiteboard window", look)


def close_whiteboard(program):
    """Presses the close button in the whiteboard's own title bar."""
    def button():
        app = program.application()
        for index in range(app.childCount if app is not None else 0):
            window = app.getChildAtIndex(index)
            if window is not None and (window.name or "").endswith(" - whiteboard"):
                return pyatspi.findDescendant(
                    window, lambda a: a.getRoleName() == "push button" and a.name == "Close")
        return None
    found = e2e.wait_for("the whiteboard's close button", button)
    action = found.queryAction()
    action.doAction(0)


def whiteboard_in_a_call(back_end, demo, colleague):
    calls.video_call_accepted(back_end, demo, colleague)

    e2e.press(demo, "push button", "Whiteboard")
    window = whiteboard_window()
    # Over the demo user's own window only: the colleague's stays in sight.
    subprocess.run(["xdotool", "windowsize", window, "900", "600"], check=True)
    subprocess.run(["xdotool", "windowmove", window, "60", "100"], check=True)
    e2e.wait_for("the whiteboard beside the colleague's window", lambda: "X=60\n" in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True).stdout)
    e2e.find(demo, "filler", "Size")
    pick(demo, "Size", LARGEST_PEN, rows=2)
    pick(demo, "Color", MAGENTA_CELL, rows=3)
    left, top = sheet_origin(demo)
    drag([(left + 300 + step * 20, top + 200 + (step % 2) * 120) for step in range(20)])
    # The stroke reaches the colleague through the call's lossy video: its colour only near.
    e2e.wait_for("the whiteboard's stroke in the colleague's call",
                 lambda: chat.shows_colour(colleague, MAGENTA, least=200, tolerance=64), timeout=60)

    close_whiteboard(demo)
    e2e.wait_for("no whiteboard in the colleague's call",
                 lambda: not chat.shows_colour(colleague, MAGENTA, least=20, tolerance=64), timeout=60)


def main():
    e2e.main([screenshot_to_the_chat, whiteboard_in_a_call], clients=2, devices=calls.DEVICES)


if __name__ == "__main__":
    main()
