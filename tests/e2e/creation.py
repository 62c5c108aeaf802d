"""Creating and joining, each user in a program of their own on one back end: the demo user makes a
group with the colleague through the chats page's "New Group", which opens in place of the chat
open before, the group appears in the colleague's chats list and both write in it; a public group's link is checked as it is typed, the
forum's alias heard as taken; the demo user then switches to the other community through the main
menu's community button. A public channel made from the channels page refuses the forum's alias,
takes a free one, asks for its members and opens; the colleague, added, finds it on the channels page and
reads what the demo user writes there. Then the demo user makes an anonymous group, whose invitation link the
back end's console gives as it gives the codes; the colleague opens the link, joins under the name
the program offers, and both write in the group."""


import pyatspi

import chat
import e2e
import signin

GROUP = "Night shift"
FORUM_ALIAS = "healthforum"
FREE_ALIAS = "nightdesk"
STUDIO = "Demo Studio"
CHANNEL = "Clinic news"
CHANNEL_ALIAS = "clinicnews"
ANONYMOUS = "Night watch"
ANONYMOUS_CALL = "Night round"
OWNER = "Dana"


def press_accept(program, text):
    """The open dialog's accept button, whose text may show in capitals."""
    def button():
        for name in (text, text.upper()):
            found = e2e.look_for(program, "push button", name)
            if found is not None:
                return found
        return None
    e2e.wait_for("the button %r" % text, button)
    e2e.press(program, "push button", button().name)


def new_group(program):
    """Opens "New Group" from the chats page's actions."""
    menu = e2e.open_menu(program, lambda: e2e.click(e2e.find(program, "push button", "Actions")))
    e2e.choose(menu, "New Group")
    return e2e.find(program, "text", "Title")


def member_row(program, name):
    """The person's row in the dialog's members list, not the chats list's behind it."""
    return e2e.wait_for("the member %r" % name, lambda: e2e.look_for_matching(
        program, lambda a: a.getRoleName() == "list item" and a.name == name and e2e.showing(a)
        and a.parent is not None and a.parent.name == "Members"))


def pick_member(program, name):
    """Picks the person's row, until the list counts one member picked."""
    e2e.pick_by_keys(program, lambda: member_row(program, name))
    e2e.wait_for("one member picked", lambda: e2e.shows_text(program, "ADD MEMBERS (1)"))


def clear(field, count):
    """Empties the field from its end."""
    e2e.type_into(field, "")
    pyatspi.Registry.generateKeyboardEvent(0xff57, None, pyatspi.KEY_SYM)
    for _ in range(count):
        pyatspi.Registry.generateKeyboardEvent(0xff08, None, pyatspi.KEY_SYM)


def link_heard_as(program, field, word):
    e2e.wait_for("the link heard as %r" % word, lambda: (field.description or "") == word)


def makes_a_group(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    # The new group takes the place of the chat open before, and the first message goes there.
    chat.open_chat(demo, chat.COLLEAGUE)
    e2e.type_into(new_group(demo), GROUP)
    e2e.census(demo, "the new group")
    press_accept(demo, "Next")
    pick_member(demo, chat.COLLEAGUE)
    e2e.census(demo, "the new group's members")
    press_accept(demo, "Next")
    e2e.wait_for("the dialog gone", lambda: not e2e.shows_text(demo, "ADD MEMBERS"))
    chat.title_bar(demo, GROUP)
    chat.send(e2e.find(demo, "text", "Message"), "Who takes Monday?")
    chat.rises_with_unread(colleague, GROUP)
    from_group = chat.open_chat(colleague, GROUP)
    chat.shows_message(colleague, "Who takes Monday?")
    chat.send(from_group, "I do.")
    chat.shows_message(demo, "I do.")

    # A public group's link: the forum's alias is taken, another one free.
    e2e.type_into(new_group(demo), "Second forum")
    e2e.press(demo, "check box", "Public Group")
    press_accept(demo, "Next")
    link = e2e.find(demo, "text", "Public Link")
    e2e.type_into(link, FORUM_ALIAS)
    link_heard_as(demo, link, "Occupied")
    clear(link, len(FORUM_ALIAS))
    e2e.type_into(link, FREE_ALIAS)
    link_heard_as(demo, link, "Available")
    e2e.census(demo, "the public group's link")
    e2e.press(demo, "push button", "Close")

    # The other community, through the main menu's community button.
    e2e.press(demo, "push button", "Community")
    e2e.find(demo, "list item", STUDIO)
    e2e.census(demo, "the communities")
    e2e.click(e2e.find(demo, "list item", STUDIO))
    e2e.wait_for("the studio active", lambda: "context activated, organizationId = 4" in demo.log())
    e2e.wait_for("the clinic's chats gone", lambda: e2e.look_for(demo, "list item", chat.COLLEAGUE) is None)


def accept_active(program, text):
    """Whether the open dialog's accept button offers its press."""
    for name in (text, text.upper()):
        button = e2e.look_for(program, "push button", name)
        if button is not None:
            try:
                return button.queryAction().nActions > 0
            except Exception:
                return False
    return False


def makes_a_channel(back_end, demo, colleague):
    """The demo user makes a public channel from the channels page, the forum's alias heard as
    taken, adds the colleague as the new channel asks, and writes there; the colleague finds the
    channel on its own channels page and reads the post."""
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    e2e.press(demo, "radio button", "Channels")
    menu = e2e.open_menu(demo, lambda: e2e.click(e2e.find(demo, "push button", "Actions")))
    e2e.choose(menu, "New Channel")
    e2e.type_into(e2e.find(demo, "text", "Title"), CHANNEL)
    e2e.press(demo, "check box", "Public Channel")
    e2e.census(demo, "the new channel")
    press_accept(demo, "Next")
    link = e2e.find(demo, "text", "Public Link")
    e2e.type_into(link, FORUM_ALIAS)
    link_heard_as(demo, link, "Occupied")
    if accept_active(demo, "Create Channel"):
        raise e2e.Failure("a taken alias can be sent")
    clear(link, len(FORUM_ALIAS))
    e2e.type_into(link, CHANNEL_ALIAS)
    link_heard_as(demo, link, "Available")
    e2e.census(demo, "the new channel's link")
    press_accept(demo, "Create Channel")

    # The new channel asks for its members.
    e2e.find(demo, "list", "Users")
    e2e.pick_by_keys(demo, lambda: e2e.wait_for("the colleague among the users", lambda: e2e.look_for_matching(
        demo, lambda a: a.getRoleName() == "list item" and a.name == chat.COLLEAGUE and e2e.showing(a)
        and a.parent is not None and a.parent.name == "Users")))
    e2e.wait_for("the colleague picked", lambda: accept_active(demo, "Save"))
    e2e.census(demo, "the new channel's members")
    press_accept(demo, "Save")
    e2e.wait_for("the members dialog gone", lambda: e2e.look_for(demo, "list", "Users") is None)
    chat.title_bar(demo, CHANNEL)
    chat.send(e2e.find(demo, "text", "Message"), "Flu shots on Friday.")

    # A member reads the channel and has nothing to write with there.
    e2e.press(colleague, "radio button", "Channels")
    e2e.click(chat.chat_row(colleague, CHANNEL))
    chat.shows_message(colleague, "Flu shots on Friday.")
    e2e.census(colleague, "the channel")
    if e2e.look_for(colleague, "text", "Message") is not None:
        raise e2e.Failure("a member of the channel is offered to write there")


def link_on_console(back_end, what):
    """The link the console gives for the text, as "invitation link of "Night watch": <link>"."""
    return back_end.wait_line(what).split(": ", 1)[1].strip()


def new_anonymous_group(program, title):
    menu = e2e.open_menu(program, lambda: e2e.click(e2e.find(program, "push button", "Actions")))
    e2e.choose(menu, "New Anonymous Group")
    e2e.type_into(e2e.find(program, "text", "Title"), title)
    e2e.type_into(e2e.find(program, "text", "Owner Name"), OWNER)
    e2e.census(program, "the new anonymous group")
    press_accept(program, "Next")
    e2e.wait_for("the dialog gone", lambda: e2e.look_for(program, "text", "Owner Name") is None)


def joins_an_anonymous_group_by_link(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    new_anonymous_group(demo, ANONYMOUS)
    link = link_on_console(back_end, 'invitation link of "%s"' % ANONYMOUS)
    to_group = chat.open_chat(demo, ANONYMOUS)
    chat.send(to_group, "Who takes the night?")

    colleague.open_link(link)
    name = e2e.find(colleague, "text", "Your name")
    if name.queryText().getText(0, -1) != chat.COLLEAGUE:
        raise e2e.Failure("the join does not offer the colleague's own name")
    e2e.census(colleague, "the join of the anonymous group")
    press_accept(colleague, "Join")
    from_group = e2e.find(colleague, "text", "Message")
    chat.shows_message(colleague, "Who takes the night?")
    chat.send(from_group, "I do.")
    chat.shows_message(demo, "I do.")
    chat.shows_message(demo, "%s joined group" % chat.COLLEAGUE)


def joins_an_anonymous_call_by_link(back_end, demo, colleague):
    """The call link of an anonymous group asks the colleague's name and joins the group, whose
    chat then opens; no conference runs in it."""
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    new_anonymous_group(demo, ANONYMOUS_CALL)
    link = link_on_console(back_end, 'call link of "%s"' % ANONYMOUS_CALL)
    colleague.open_link(link)
    e2e.find(colleague, "text", "Your name")
    e2e.census(colleague, "the join of the anonymous call")
    press_accept(colleague, "Join")
    chat.send(e2e.find(colleague, "text", "Message"), "On my way.")
    chat.open_chat(demo, ANONYMOUS_CALL)
    chat.shows_message(demo, "On my way.")


def an_invitation_reaches_the_colleague(back_end, demo, colleague):
    chat.sign_in_colleague(back_end, colleague)
    back_end.command("invite %s 4" % signin.PHONE_TWO_STEP)
    back_end.wait_line("invited to community 4")
    e2e.find(colleague, "push button", "Decline")
    e2e.census(colleague, "the invitation")
    e2e.press(colleague, "push button", "Accept")
    e2e.type_into(e2e.find(colleague, "text", "Name"), "Grace")
    e2e.type_into(e2e.find(colleague, "text", "Last Name"), "Hill")
    e2e.census(colleague, "the community's registration")
    press_accept(colleague, "Join")
    e2e.wait_for("the registration gone", lambda: e2e.look_for(colleague, "text", "Last Name") is None)
    e2e.press(colleague, "push button", "Community")
    e2e.click(e2e.find(colleague, "list item", STUDIO))
    e2e.wait_for("the studio active", lambda: "context activated, organizationId = 4" in colleague.log())


def main():
    e2e.main([makes_a_group, makes_a_channel, joins_an_anonymous_group_by_link, joins_an_anonymous_call_by_link,
              an_invitation_reaches_the_colleague],
             clients=2, options=("--commands",))


if __name__ == "__main__":
    main()
