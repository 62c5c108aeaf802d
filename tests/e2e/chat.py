"""Two users chatting, each in a program of their own on one back end: the colleague reads the
team's chat (Ctrl+V there with nothing on the clipboard keeps what was typed) while the demo user
opens their chat and writes; their chat rises in the colleague's chats list with an unread count,
the colleague opens it and reads the message, and the demo user's row of it reads as read. The
colleague answers with an emoji picked in the emoji selector, a GIF of the search and a photo
picked in the attachments menu, and the demo user's program shows each. The demo user then edits
its message with the up key and the colleague's view shows the new text, and deletes it for both
through the message's context menu, and the colleague's view drops it; the colleague writes once
more, the demo user sends a link at once after typing it and the colleague's view shows it with its
page's preview, and the chats list tells that the demo user types an answer."""

import os

import pyatspi

import e2e
import signin

COLLEAGUE = "Grace Hill"
DEMO_USER = "Demo User"
GREETING = "Are you in the clinic today?"
TEAM = "Clinic team"
TEAM_MESSAGE = "Shall we go through the week together?"
LINK = "https://example.org/rota"
# The background of the first GIF "cat" finds in the demo's catalogue, a colour shown nowhere else.
GIF_COLOUR = (255, 224, 178)
# The one colour of the photo the colleague sends.
PHOTO_COLOUR = (214, 32, 160)
# How far left of a row's right edge a short own message's bubble is sure to be.
OWN_BUBBLE_END = 100


def sign_in_demo_user(back_end, program):
    mark = back_end.line_count()
    signin.enter_phone(program, signin.PHONE_DEMO)
    signin.enter_code(program, back_end.code_for("+" + signin.PHONE_DEMO, mark))
    signin.choose_community(program, "Demo Clinic")
    signin.reaches_main_screen(program)


def sign_in_colleague(back_end, program):
    mark = back_end.line_count()
    signin.enter_phone(program, signin.PHONE_TWO_STEP)
    signin.enter_code(program, back_end.code_for("+" + signin.PHONE_TWO_STEP, mark))
    e2e.type_into(e2e.find(program, "password text", "Password"), "two-step demo")
    e2e.press(program, "push button", "Done")
    signin.reaches_main_screen(program)


def open_chat(program, name):
    """Clicks the chat in the chats list; the composer of the chat is returned. The row is clicked
    again should a click reach no row: the list may still be taking its rows in their order, or a
    dialog over it still fading out."""
    for _ in range(2):
        e2e.click(chat_row(program, name))
        try:
            return e2e.find(program, "text", "Message", 5)
        except e2e.Failure:
            continue
    e2e.click(chat_row(program, name))
    return e2e.find(program, "text", "Message")


def title_bar(program, name):
    """The chat view's title bar, which tells whom the chat is with: a button holding the chat's
    own buttons."""
    return e2e.wait_for("the title bar of %r" % name, lambda: e2e.look_for_matching(
        program, lambda a: a.name == name and a.getRoleName() == "push button" and a.childCount > 0
        and e2e.showing(a)))


def chat_row(program, name):
    """The chats list's row of the chat, once it shows."""
    return e2e.find(program, "list item", name)


def unread_of(row):
    """The unread count the row tells, 0 when it tells none."""
    words = (row.description or "").split()
    return int(words[0]) if len(words) > 1 and words[0].isdigit() and words[1].startswith("unread") else 0


def rises_with_unread(program, name):
    """Waits until the chat heads the chats list with an unread count."""
    def risen():
        row = chat_row(program, name)
        return row.getIndexInParent() == 0 and unread_of(row) > 0
    e2e.wait_for("the chat %r on top with an unread count" % name, risen)


def message_row(program, text):
    """The chat's row of the message with the text, once it is listed."""
    return e2e.wait_for("the row of %r" % text, lambda: e2e.look_for_matching(
        program, lambda a: a.getRoleName() == "list item" and a.name == text))


def reads_as(program, text, state):
    """Waits until the row of the own message tells the state (as "Read, 10:42" does)."""
    row = message_row(program, text)
    e2e.wait_for("the message %r %s" % (text, state.lower()),
                 lambda: (row.description or "").split(",")[0] == state)


def send_emoji(program, composer):
    """Opens the emoji selector over the composer's emoji button, picks the first emoji in view
    and sends it; the emoji's text is returned."""
    e2e.type_into(composer, "")
    x, y, w, h = e2e.find(program, "push button", "Emoji").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    cx, cy, cw, ch = composer.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def in_view():
        return e2e.look_for_matching(
            program, lambda a: a.getRoleName() == "list item" and e2e.showing(a)
            and a.parent.name in ("Recently used", "People") and a.parent.getRoleName() == "list")
    for _ in range(3):
        # The selector opens while the pointer is over the button; one still fading out when the
        # pointer came back stays closed until it enters again.
        pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "abs")
        try:
            emoji = e2e.wait_for("an emoji in view", in_view, 5)
            break
        except e2e.Failure:
            pyatspi.Registry.generateMouseEvent(cx + cw // 2, cy + ch // 2, "abs")
    else:
        raise e2e.Failure("the emoji selector did not open")
    action = emoji.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)
    return emoji.name


def send(composer, text):
    e2e.type_into(composer, text)
    pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)


def shows_message(program, text):
    e2e.wait_for("the message %r" % text, lambda: e2e.shows_text(program, text))


def named(program, name):
    """The first showing control of any role with the name, once it shows."""
    return e2e.wait_for("a control %r" % name,
                        lambda: e2e.look_for_matching(program, lambda a: a.name == name and e2e.showing(a)))


def shows_colour(program, colour, least=400, tolerance=16):
    """Whether the program's window shows at least that many pixels of the colour."""
    from PIL import ImageGrab
    app = program.application()
    if app is None or app.childCount == 0:
        return False
    x, y, w, h = app.getChildAtIndex(0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    picture = ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=os.environ.get("DISPLAY")).convert("RGB")
    low = tuple(max(0, c - tolerance) for c in colour)
    high = tuple(min(255, c + tolerance) for c in colour)
    near = 0
    for pixel in picture.getdata():
        if all(lo <= c <= hi for c, lo, hi in zip(pixel, low, high)):
            near += 1
            if near >= least:
                return True
    return False


def send_gif(program, composer, query):
    """Searches the GIFs with the composer's command and sends the first one found."""
    e2e.type_into(composer, "@gif " + query)
    browser = named(program, "GIFs")
    e2e.wait_for("the GIFs found", lambda: shows_colour(program, GIF_COLOUR))
    x, y, _, _ = browser.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + 40, y + 40, pyatspi.MOUSE_B1C)


def send_photo(program, folder, colour):
    """Picks a photo of the one colour through the attachments menu's "Photo" and sends it."""
    from PIL import Image
    path = os.path.join(folder, "scan.png")
    Image.new("RGB", (240, 160), colour).save(path)
    x, y, w, h = e2e.find(program, "push button", "Attach").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The menu opens while the pointer is over the button.
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "abs")
    # The file dialog runs inside the item's click: a click of the pointer, not an action the bus
    # would wait for.
    e2e.click(e2e.find(program, "menu item", "Photo"))
    e2e.type_into(e2e.find(program, "text", "File name:"), path)
    pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)
    e2e.press(program, "push button", "Send")


def edit_last(composer, old, new):
    """The up key in the empty composer takes the last own message to edit; its text is replaced."""
    e2e.type_into(composer, "")
    pyatspi.Registry.generateKeyboardEvent(0xff52, None, pyatspi.KEY_SYM)
    e2e.wait_for("the edited text in the composer", lambda: old in composer.queryText().getText(0, -1))
    pyatspi.Registry.generateKeyboardEvent(0xff57, None, pyatspi.KEY_SYM)
    for _ in range(len(old)):
        pyatspi.Registry.generateKeyboardEvent(0xff08, None, pyatspi.KEY_SYM)
    e2e.wait_for("the composer emptied", lambda: composer.queryText().characterCount == 0)
    send(composer, new)


def no_longer_shows(program, text):
    e2e.wait_for("the message %r gone" % text, lambda: not e2e.shows_text(program, text))


def delete_for_everyone(program, text, peer):
    """The own message's context menu (a right press on its bubble) deletes it for the peer too:
    "Delete Message", the confirmation's "Delete for <peer>" checked, "Delete"."""
    row = e2e.find(program, "list item", text)
    # An own bubble ends beside the avatar at the row's right.
    menu = e2e.open_menu(program, lambda: e2e.right_press(row, -OWN_BUBBLE_END))
    e2e.choose(menu, "Delete Message")
    e2e.press(program, "check box", "Delete for " + peer)
    box = e2e.find(program, "check box", "Delete for " + peer)
    e2e.wait_for("the box checked", lambda: box.getState().contains(pyatspi.STATE_CHECKED), 5)
    # The dialog's buttons show their texts in capitals.
    e2e.press(program, "push button", "DELETE")


def sees_colour(program, what, colour):
    """Waits until the open chat shows the colour."""
    e2e.wait_for(what, lambda: shows_colour(program, colour))


def pastes_nothing(program, composer):
    """Ctrl+V while no program owns the clipboard (the display is fresh): the program lives on and
    the typed text stays; the text is then erased, so no draft is kept."""
    typed = "Typed before the paste"
    e2e.type_into(composer, typed)
    e2e.wait_for("the typed text", lambda: composer.queryText().getText(0, -1) == typed)
    e2e.key("ctrl+v")
    # A key after the paste: its letter shows once the program has taken the paste.
    e2e.key("x")
    e2e.wait_for("the text kept", lambda: composer.queryText().getText(0, -1) == typed + "x")
    e2e.erase(composer, len(typed) + 1)
    e2e.wait_for("the composer emptied", lambda: composer.queryText().characterCount == 0)


def two_users_chat(back_end, demo, colleague):
    sign_in_demo_user(back_end, demo)
    sign_in_colleague(back_end, colleague)
    to_colleague = open_chat(demo, COLLEAGUE)
    e2e.census(demo, "the chat with " + COLLEAGUE)
    shows_message(demo, GREETING)
    # The colleague reads the team's chat meanwhile.
    to_team = open_chat(colleague, TEAM)
    shows_message(colleague, TEAM_MESSAGE)
    pastes_nothing(colleague, to_team)

    send(to_colleague, "Yes, until five.")
    rises_with_unread(colleague, DEMO_USER)
    to_demo = open_chat(colleague, DEMO_USER)
    shows_message(colleague, "Yes, until five.")
    reads_as(demo, "Yes, until five.", "Read")
    emoji = send_emoji(colleague, to_demo)
    shows_message(demo, emoji)
    send_gif(colleague, to_demo, "cat")
    sees_colour(demo, "the GIF in the demo user's chat", GIF_COLOUR)
    send_photo(colleague, colleague.folder, PHOTO_COLOUR)
    sees_colour(demo, "the photo in the demo user's chat", PHOTO_COLOUR)

    edit_last(to_colleague, "Yes, until five.", "Yes, until six.")
    shows_message(colleague, "Yes, until six.")
    no_longer_shows(colleague, "Yes, until five.")

    delete_for_everyone(demo, "Yes, until six.", COLLEAGUE)
    no_longer_shows(colleague, "Yes, until six.")
    # The colleague's composer takes a click again after the GIF and the photo.
    send(to_demo, "Fine, see you then.")
    shows_message(demo, "Fine, see you then.")
    # A link sent at once after it is typed goes with its page's preview.
    send(to_colleague, LINK)
    e2e.wait_for("the preview of %r" % LINK,
                 lambda: "Web page" in (message_row(colleague, LINK).description or ""))
    # The demo user starts an answer: the colleague's chats list tells that the demo user types.
    e2e.type_into(to_colleague, "See")
    e2e.wait_for("the demo user typing",
                 lambda: "typing" in (chat_row(colleague, DEMO_USER).description or ""))
    # Leaving the chat saves the answer begun as its draft; the team's chat loads after the save
    # has its answer, and neither program logs an error.
    open_chat(demo, TEAM)
    shows_message(demo, TEAM_MESSAGE)
    e2e.no_errors_logged((demo, colleague))

    shots = os.environ.get("CVD_SCREENSHOTS")
    if shots:
        e2e.screenshot(os.path.join(shots, "two_users_chat.png"))


def main():
    e2e.main([two_users_chat], clients=2)


if __name__ == "__main__":
    main()
