"""Profiles, each user in a program of their own on one back end. The demo user opens the
colleague's profile from their chat's title bar and blocks them: what the colleague writes then
does not reach the demo user, and after the unblock it does; the contacts page opens the same
profile."""

import pyatspi

import chat
import e2e


def title_bar(program, name):
    """The chat view's title bar, which tells whom the chat is with."""
    return e2e.wait_for("the title bar of %r" % name, lambda: e2e.look_for_matching(
        program, lambda a: a.name == name and a.getRoleName() not in ("list item", "label", "push button")
        and e2e.showing(a) and a.parent is not None and a.parent.getRoleName() != "list"))


def profile_button(program, title, name):
    """The button of the profile's title bar, which reads the title."""
    return e2e.wait_for("the button %r of %r" % (name, title), lambda: e2e.look_for_matching(
        program, lambda a: a.getRoleName() == "push button" and a.name == name and e2e.showing(a)
        and a.parent is not None and a.parent.name == title))


def choose_action(program, title, name):
    """Chooses the entry of the profile's actions menu and waits until the menu has gone: while
    it shows it holds the pointer and the keyboard, also against another program's windows."""
    menu = e2e.open_menu(program, lambda: e2e.click(profile_button(program, title, "Actions")))
    e2e.choose(menu, name)
    e2e.wait_for("the menu gone", lambda: not e2e.showing(menu))


def sent(program, text):
    """Waits until the own message is taken by the server (its row no longer tells it is sending)."""
    row = chat.message_row(program, text)
    e2e.wait_for("the message %r sent" % text,
                 lambda: (row.description or "").split(",")[0] in ("Sent", "Read"))


def blocks_and_unblocks(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    chat.open_chat(demo, chat.COLLEAGUE)
    e2e.click(title_bar(demo, chat.COLLEAGUE))
    choose_action(demo, "User Info", "Block user")
    e2e.census(demo, "the colleague's profile")

    to_demo = chat.open_chat(colleague, chat.DEMO_USER)
    chat.send(to_demo, "Can you hear me?")
    sent(colleague, "Can you hear me?")
    if e2e.shows_text(demo, "Can you hear me?"):
        raise e2e.Failure("a blocked user's message reached the demo user")

    choose_action(demo, "User Info", "Unblock user")
    chat.send(to_demo, "And now?")
    sent(colleague, "And now?")
    e2e.click(profile_button(demo, "User Info", "Back"))
    chat.shows_message(demo, "And now?")
    if e2e.shows_text(demo, "Can you hear me?"):
        raise e2e.Failure("the message written while blocked came through after all")

    # The contacts page opens the same profile.
    e2e.press(demo, "radio button", "Contacts")
    contact = e2e.wait_for("the colleague among the contacts", lambda: e2e.look_for_matching(
        demo, lambda a: a.getRoleName() == "list item" and a.name == chat.COLLEAGUE and e2e.showing(a)
        and a.parent is not None and a.parent.name == "Contacts"))
    e2e.click(contact)
    profile_button(demo, "User Info", "Actions")


def main():
    e2e.main([blocks_and_unblocks], clients=2)


if __name__ == "__main__":
    main()
