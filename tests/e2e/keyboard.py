"""A user with the keyboard alone, as a screen reader's user works: Tab to the phone sign-in, the
calling code and the number typed, Return; the code the back end printed; the community chosen
with Space. On the main screen Tab reaches the chats list, the arrows walk it to the colleague's
chat and Return opens it; the message is written and sent with Return. Shift+Tab reaches the
chat's messages, the newest row has the focus, Shift+F10 opens its menu, the arrows choose
"Reply" and Return takes it; the reply bar tells what it quotes, and the answer goes out as a
reply. Tab and Space then open the calls and settings pages from the rail. The pointer is never
used. Every screen passes the accessibility census on the way.

Signed in as the other scenarios sign in, the demo user reaches the rest by keys: the bot's chat
from the chats list, its START and the "/forum" command; in the answer's row Right reaches the
mention, a link on the bus, and Return follows it to the forum, whose title bar Tab reaches and
Return opens as its profile. In the nurse's chat a click opens her newest photo in the preview
(a photo is opened by the pointer only); Tab reaches the preview's previous, next and close
buttons and Return presses them."""

import pyatspi

import chat
import chatpaths
import e2e
import media
import signin

COLLEAGUE = "Grace Hill"
WRITTEN = "Written without a pointer"
ANSWER = "And answered the same way"
FORUM_ANSWER = "Questions about the clinic are answered in the public forum @healthforum."


def focus_reaches(program, role, name):
    """Waits until the control of the role and name has the focus; the failure tells who has."""
    last = []

    def reached():
        now = e2e.focused(program)
        chain = []
        walk = now
        while walk is not None and len(chain) < 6:
            try:
                extents = tuple(walk.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            except Exception:
                extents = ()
            chain.append("%s %r %s" % (walk.getRoleName(), walk.name, extents))
            walk = walk.parent
        last[:] = [" in ".join(chain) if chain else "nothing"]
        return now is not None and now.getRoleName() == role and now.name == name
    try:
        e2e.wait_for("the focus on %s %r" % (role, name), reached, 10)
    except e2e.Failure:
        raise e2e.Failure("the focus stayed on %s, not on %s %r" % (last[0] if last else "?", role, name))


def chosen_from_menu(program, name, mark):
    """The message menu that opened after mark, walked with the arrows to the item and taken
    with Return."""
    menu = e2e.wait_for("the message menu", lambda: e2e.POPUP_MENUS.latest(program, mark), 10)
    names = [menu.getChildAtIndex(i).name for i in range(menu.childCount)]
    if name not in names:
        raise e2e.Failure("no %r in the menu %r" % (name, names))
    for _ in range(names.index(name) + 1):
        e2e.key("Down")
    e2e.key("Return")


def keyboard_only(back_end, program):
    e2e.give_focus(program)
    e2e.census(program, "the QR-code page")
    e2e.tab_to(program, "push button", "Or log in using your phone number")
    e2e.key("Return")
    e2e.tab_to(program, "text", "Calling code")
    e2e.census(program, "the phone page")
    mark = back_end.line_count()
    e2e.key(*signin.PHONE_DEMO[:1])
    e2e.key("Tab")
    focus_reaches(program, "text", "Phone number")
    e2e.key(*signin.PHONE_DEMO[1:])
    e2e.key("Return")
    code = back_end.code_for("+" + signin.PHONE_DEMO, mark)
    e2e.tab_to(program, "text", "Code")
    e2e.census(program, "the code page")
    e2e.key(*code)
    e2e.tab_to(program, "list", "Communities", within=True)
    e2e.arrow_to(program, "list item", "Demo Clinic", arrow="Right")
    e2e.census(program, "the community page")
    e2e.key("Return")
    signin.reaches_main_screen(program)

    e2e.find(program, "list", "Chats")
    e2e.census(program, "the main screen")
    e2e.tab_to(program, "list", "Chats", within=True)
    e2e.arrow_to(program, "list item", COLLEAGUE)
    e2e.key("Return")
    focus_reaches(program, "text", "Message")
    e2e.census(program, "the open chat")
    e2e.key(*_keys_of(WRITTEN))
    e2e.key("Return")
    e2e.wait_for("the sent message's row", lambda: e2e.look_for(program, "list item", WRITTEN))

    e2e.tab_to(program, "list", "Messages", backwards=True, within=True)
    e2e.arrow_to(program, "list item", WRITTEN, arrow="End")
    e2e.POPUP_MENUS.dispatch()
    mark = len(e2e.POPUP_MENUS.shown)
    e2e.key("shift+F10")
    chosen_from_menu(program, "Reply", mark)
    cancel = e2e.find(program, "push button", "Cancel")
    e2e.wait_for("the reply bar's quote", lambda: WRITTEN in (cancel.description or ""))
    focus_reaches(program, "text", "Message")
    e2e.key(*_keys_of(ANSWER))
    e2e.key("Return")
    row = e2e.wait_for("the reply's row", lambda: e2e.look_for(program, "list item", ANSWER))
    e2e.wait_for("the reply's quote", lambda: WRITTEN in (row.description or ""))

    # The other pages of the rail, taken with Space.
    for page, shown in (("Calls", ("list", "Calls")), ("Settings", ("check box", "Desktop notifications"))):
        e2e.tab_to(program, "radio button", page)
        e2e.key("space")
        e2e.find(program, *shown)
        e2e.census(program, "the %s page" % page.lower())


def links_title_and_preview(back_end, program):
    chat.sign_in_demo_user(back_end, program)
    e2e.give_focus(program)

    # The bot's answer, and the mention in it.
    e2e.tab_to(program, "list", "Chats", within=True)
    e2e.arrow_to(program, "list item", chatpaths.BOT)
    e2e.key("Return")
    e2e.tab_to(program, "push button", "START")
    e2e.key("space")
    e2e.tab_to(program, "text", "Message")
    # The space closes the list of the bot's commands, which would take the Return.
    e2e.key(*_keys_of("/forum "))
    e2e.key("Return")
    chat.message_row(program, FORUM_ANSWER)
    e2e.tab_to(program, "list", "Messages", backwards=True, within=True)
    e2e.arrow_to(program, "list item", FORUM_ANSWER, arrow="End")
    e2e.key("Right")
    focus_reaches(program, "link", "@healthforum")
    e2e.census(program, "the bot's answer")
    e2e.key("Return")
    chat.shows_message(program, chatpaths.FORUM_NEWEST)

    # The forum's title bar opens its profile.
    e2e.tab_to(program, "push button", chatpaths.FORUM)
    e2e.key("Return")
    e2e.wait_for("the forum's profile", lambda: e2e.look_for_matching(
        program, lambda a: a.getRoleName() == "push button" and a.name == "Back" and e2e.showing(a)
        and a.parent is not None and a.parent.name == "Group Info"))
    e2e.census(program, "the forum's profile")

    # The preview's painted buttons, by Tab and Return.
    e2e.tab_to(program, "list", "Chats", within=True)
    e2e.arrow_to(program, "list item", media.NURSE)
    e2e.key("Return")
    photo = e2e.wait_for("the newest photo in view", lambda: media.last_showing_row(program, "Photo"))
    e2e.click_at(*media.bubble_point(photo), owner=program.pid)
    # Her photo list holds her video too.
    last = "Photo %d of %d" % (media.NURSE_PHOTOS, media.NURSE_LIST)
    media.preview_title(program, last)
    e2e.census(program, "the media preview")
    e2e.tab_to(program, "push button", "Previous")
    e2e.key("Return")
    media.preview_title(program, "Photo %d of %d" % (media.NURSE_PHOTOS - 1, media.NURSE_LIST))
    e2e.tab_to(program, "push button", "Next")
    e2e.key("Return")
    media.preview_title(program, last)
    e2e.tab_to(program, "push button", "Close")
    e2e.key("Return")
    e2e.wait_for("the preview closed", lambda: e2e.look_for_matching(
        program, lambda a: a.name == "Media preview" and e2e.showing(a)) is None)


def _keys_of(text):
    """xdotool's key names for the characters of a plain text."""
    names = {" ": "space", "/": "slash"}
    return [names.get(c, c) for c in text]


def main():
    e2e.main([keyboard_only, links_title_and_preview])


if __name__ == "__main__":
    main()
