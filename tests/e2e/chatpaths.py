"""The ways into a chat a user takes, each in programs of their own on one back end.

A first chat: the colleague writes to the nurse, a contact she has no chat with, from the contacts
page; the chat joins the top of both chats lists, the nurse's read mark reaches the colleague, the
nurse's typing shows in the colleague's chats list and a voice message the colleague records reaches
the nurse.

Joining and finding: the demo user starts the clinic's helper bot, follows its mention of the public
forum and joins the forum from its bar; a search of an old post of the forum opens the forum at that
post, highlighted, far above its newest one.

Reacting and reading: the demo user reacts to the colleague's message, which both programs tell,
reads in "Seen By..." that the colleague has seen its message in the team's chat, and scrolls the
meetings page down to the last of the demo's upcoming meetings, paged in as it goes."""

import os
import time

import pyatspi

import chat
import conference
import e2e

NURSE = conference.NURSE
BOT = "clinichelper"
FORUM = "Springfield Health Forum"
OLD_POST = "Flu vaccinations are given on Tuesdays in room 4."
FIRST_MEETING = "Ward round 1"
LAST_MEETING = "Ward round 40"
FORUM_NEWEST = "Welcome! Questions about the clinic's services are answered here."
# The colour of links in a message.
LINK_COLOUR = (46, 125, 106)


def with_microphone(index, data):
    """An ALSA device that records silence, for the voice messages of a machine without sound."""
    home = os.path.join(os.path.dirname(data), "home")
    os.makedirs(home, exist_ok=True)
    with open(os.path.join(home, ".asoundrc"), "w") as config:
        config.write("pcm.!default {\n  type null\n}\n")


def open_page(program, name):
    e2e.press(program, "radio button", name)


def write_from_contacts(program, name):
    """Opens the contact's profile from the contacts page and its chat with "Send Message"; the
    chat's composer is returned."""
    open_page(program, "Contacts")
    e2e.click(e2e.find(program, "list item", name))
    e2e.press(program, "push button", "Send Message")
    return e2e.find(program, "text", "Message")


def listed(program, name):
    """The chats list's row of the chat, None while it lists none; the contacts page keeps rows of
    the same names."""
    chats = e2e.find(program, "list", "Chats")
    return next((row for row in chats if row is not None and row.name == name), None)


def heads_the_list(program, name):
    """Waits until the chat is the first row of the chats list."""
    def first():
        row = listed(program, name)
        return row is not None and row.getIndexInParent() == 0
    e2e.wait_for("the chat %r on top of the chats list" % name, first)


def record_voice(program, composer, seconds=1.5):
    """Holds the composer's voice button while the recording runs for a while (the text field gives
    its place to the recording meanwhile) and lets go, which sends the recording."""
    button = e2e.find(program, "push button", "Record voice message")
    x, y, w, h = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    e2e.focus_window_at(x + w // 2, y + h // 2, program.pid)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, pyatspi.MOUSE_B1P)
    e2e.wait_for("the recording", lambda: not e2e.showing(composer))
    time.sleep(seconds)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, pyatspi.MOUSE_B1R)
    e2e.wait_for("the recording's end", lambda: e2e.showing(composer))


def a_first_chat(back_end, colleague, nurse):
    chat.sign_in_colleague(back_end, colleague)
    conference.sign_in_nurse(back_end, nurse)
    e2e.find(nurse, "list", "Chats")
    if e2e.look_for(nurse, "list item", chat.COLLEAGUE) is not None:
        raise e2e.Failure("the nurse already lists a chat with the colleague")

    to_nurse = write_from_contacts(colleague, NURSE)
    chat.send(to_nurse, "Is room 2 free this afternoon?")
    chat.rises_with_unread(nurse, chat.COLLEAGUE)
    open_page(colleague, "Chats")
    heads_the_list(colleague, NURSE)

    to_colleague = chat.open_chat(nurse, chat.COLLEAGUE)
    chat.shows_message(nurse, "Is room 2 free this afternoon?")
    chat.reads_as(colleague, "Is room 2 free this afternoon?", "Read")
    e2e.type_into(to_colleague, "It is, from two o'clock.")
    e2e.wait_for("the nurse typing",
                 lambda: "typing" in (getattr(listed(colleague, NURSE), "description", "") or ""))
    pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)
    chat.shows_message(colleague, "It is, from two o'clock.")

    record_voice(colleague, to_nurse)
    chat.message_row(nurse, "Voice message")


def follow_mention(program, row, link_colour):
    """Clicks the link inside the message's row: the middle of the pixels of the link's colour."""
    from PIL import ImageGrab
    x, y, w, h = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    picture = ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=os.environ.get("DISPLAY")).convert("RGB")
    found = [(i % w, i // w) for i, pixel in enumerate(picture.getdata())
             if all(abs(c - l) <= 30 for c, l in zip(pixel, link_colour))]
    if not found:
        raise e2e.Failure("no link in the row of %r" % row.name)
    px = sum(p[0] for p in found) // len(found)
    py = sum(p[1] for p in found) // len(found)
    e2e.click_at(x + px, y + py, owner=program.pid)


def joins_and_finds(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)

    # The bot starts on START and tells of the forum, which its mention opens and its bar joins.
    e2e.click(chat.chat_row(demo, BOT))
    e2e.press(demo, "push button", "START")
    to_bot = e2e.find(demo, "text", "Message")
    chat.shows_message(demo, "I answer /hours, /forum and /help.")
    # The space closes the list of the bot's commands, which would take the Return.
    chat.send(to_bot, "/forum ")
    answer = chat.message_row(demo, "Questions about the clinic are answered in the public forum @healthforum.")
    follow_mention(demo, answer, LINK_COLOUR)
    chat.shows_message(demo, FORUM_NEWEST)
    e2e.press(demo, "push button", "JOIN CONVERSATION")
    e2e.find(demo, "text", "Message")
    chat.chat_row(demo, FORUM)

    # An old post found by the search opens the forum at the post, highlighted, far above its
    # newest one.
    search = e2e.find(demo, "text", "Search")
    e2e.type_into(search, "vaccinations")
    found = e2e.wait_for("the post found", lambda: e2e.look_for_matching(
        demo, lambda a: a.getRoleName() == "list item" and a.name == FORUM and OLD_POST in (a.description or "")
        and e2e.showing(a)))
    e2e.census(demo, "the search results")
    e2e.click(found)
    lands_highlighted(demo, OLD_POST)
    if e2e.look_for(demo, "list item", FORUM_NEWEST) is not None:
        raise e2e.Failure("the forum opened at its newest post, not at the one found")


def reacts_and_reads(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)

    # A reaction to the colleague's message, told in both programs.
    # The main window's Ctrl+Shift+E switches the reactions on.
    e2e.give_focus(demo)
    e2e.key("ctrl+shift+e")
    chat.open_chat(demo, chat.COLLEAGUE)
    greeting = chat.message_row(demo, chat.GREETING)
    menu = e2e.open_menu(demo, lambda: show_menu(greeting))
    mark = len(e2e.POPUP_MENUS.shown)
    e2e.choose(menu, "React")
    emoji = pick_reaction(demo, mark)
    reacted = "reactions: %s 1" % emoji
    e2e.wait_for("the reaction in the demo user's program",
                 lambda: reacted in (chat.message_row(demo, chat.GREETING).description or ""))
    chat.open_chat(colleague, chat.DEMO_USER)
    e2e.wait_for("the reaction in the colleague's program",
                 lambda: reacted in (chat.message_row(colleague, chat.GREETING).description or ""))

    # Who has seen the demo user's message in the team's chat.
    to_team = chat.open_chat(demo, chat.TEAM)
    chat.send(to_team, "Who takes the Friday shift?")
    chat.open_chat(colleague, chat.TEAM)
    chat.shows_message(colleague, "Who takes the Friday shift?")
    chat.reads_as(demo, "Who takes the Friday shift?", "Read")
    own = chat.message_row(demo, "Who takes the Friday shift?")
    menu = e2e.open_menu(demo, lambda: show_menu(own))
    e2e.choose(menu, "Seen By...")
    readers = e2e.find(demo, "list", "Seen by")
    e2e.wait_for("the colleague among the readers", lambda: any(
        readers.getChildAtIndex(i).name == chat.COLLEAGUE for i in range(readers.childCount)))
    close_dialog(demo, "Seen by")

    # The meetings page pages in the upcoming meetings down to the last.
    open_page(demo, "Meetings")
    meetings = e2e.find(demo, "list", "Meetings")
    e2e.find(demo, "list item", FIRST_MEETING)
    scroll_to(demo, meetings, LAST_MEETING)


def pick_reaction(program, mark):
    """Picks the first emoji of the reaction picker that showed after mark pop-ups; its text is
    returned."""
    picker = e2e.wait_for("the reaction picker", lambda: e2e.POPUP_MENUS.latest(program, mark, "panel"))

    def first():
        try:
            return pyatspi.findDescendant(picker, lambda a: a is not None and a.getRoleName() == "list item"
                                          and e2e.showing(a) and a.parent.name in ("Recently used", "People"))
        except Exception:
            return None
    emoji = e2e.wait_for("an emoji of the picker", first)
    # The picker closes on the press, and its cells go with it.
    text = emoji.name
    action = emoji.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    return text


def close_dialog(program, name):
    """Presses the dialog's own close button and waits until the dialog is gone."""
    dialog = e2e.find(program, "dialog", name)
    close = pyatspi.findDescendant(dialog, lambda a: a is not None and a.getRoleName() == "push button"
                                   and a.name == "Close")
    action = close.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    e2e.wait_for("the dialog %r closed" % name, lambda: e2e.look_for(program, "dialog", name) is None)


def show_menu(row):
    """Opens the row's menu as a screen reader does, by its action."""
    action = row.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("ShowMenu"))


def lands_highlighted(program, text):
    """Waits until the row of the message shows and watches its right margin, which the highlight
    fills and which then fades to the view's background: the row is returned once the margin's
    colour settled after it was seen otherwise."""
    row = e2e.wait_for("the row of %r in view" % text, lambda: e2e.look_for(program, "list item", text))
    seen = []

    def faded():
        colour = margin_colour(row)
        if colour is not None:
            seen.append(colour)
        last = seen[-10:]
        return (len(last) == 10 and all(c == last[-1] for c in last)
                and any(sum(abs(a - b) for a, b in zip(c, last[-1])) > 30 for c in seen))
    e2e.wait_for("the highlight of %r fading" % text, faded, 10, 0.02)
    return row


def margin_colour(row):
    from PIL import ImageGrab
    x, y, w, h = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if w < 40 or h < 4:
        return None
    return ImageGrab.grab(bbox=(x + w - 30, y + h // 2, x + w - 29, y + h // 2 + 1),
                          xdisplay=os.environ.get("DISPLAY")).convert("RGB").getpixel((0, 0))


def scroll_to(program, listing, name, limit=40):
    """Scrolls the list down with the wheel until the row with the name shows."""
    x, y, w, h = listing.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for _ in range(limit):
        if e2e.look_for(program, "list item", name) is not None:
            return
        e2e.focus_window_at(x + w // 2, y + h // 2, program.pid)
        for _ in range(5):
            pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "b5c")
        time.sleep(0.3)
    raise e2e.Failure("the list never showed %r" % name)


def main():
    e2e.main([a_first_chat, joins_and_finds, reacts_and_reads], clients=2, prepare=with_microphone)


if __name__ == "__main__":
    main()
