"""Profiles, each user in a program of their own on one back end. The demo user opens the
colleague's profile from their chat's title bar and blocks them: what the colleague writes then
does not reach the demo user, and after the unblock it does; the contacts page opens the same
profile. In the team's chat the demo user, its creator, ends its democracy and makes the colleague
its administrator, who is told so in the chat and removes the nurse and renames the group; the demo
user adds the nurse back from the group's profile, then removes the colleague, who joins again by
the group's invitation link the console gives. The demo user renames itself on the settings page
and takes a username, a taken one refused; the colleague sees both. A photo from the test camera
set as the demo user's profile photo shows with the demo user in the colleague's chats list."""

import subprocess
import time

import pyatspi

import account
import calls
import chat
import creation
import e2e
import media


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
    e2e.click(chat.title_bar(demo, chat.COLLEAGUE))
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
    e2e.census(demo, "the profile from the contacts")


TEAM_RENAMED = "Clinic crew"
NURSE = "Iris Park"


def member_row(program, name, within):
    """The person's row in a members list: the profile's ("Members") or a dialog's (by its title)."""
    def matches(a):
        if a.getRoleName() != "list item" or a.name != name or not e2e.showing(a):
            return False
        owner = a.parent
        while owner is not None and owner.name != within:
            owner = owner.parent
        return owner is not None
    return e2e.wait_for("the member %r in %r" % (name, within), lambda: e2e.look_for_showing(program, matches))


def pick(program, name, within):
    """Picks the person's row of the dialog's list."""
    e2e.pick_by_keys(program, lambda: member_row(program, name, within))


def members_list(program):
    """The profile's members list."""
    return e2e.wait_for("the members list", lambda: e2e.look_for_matching(
        program, lambda a: a.getRoleName() == "list" and a.name == "Members" and e2e.showing(a)))


def shows_member(program, name):
    group = members_list(program)
    return any(group.getChildAtIndex(i) is not None and group.getChildAtIndex(i).name == name
               for i in range(group.childCount))


def member_place(program, name):
    """Where the person's row of the profile's members list lies; a row gone as the list sorted
    itself again before its place was read is found again."""
    def place():
        row = member_row(program, name, "Members")
        try:
            return tuple(row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
        except Exception:
            return None
    return e2e.wait_for("the place of %r" % name, place)


def in_view(program, name):
    """The person's row of the profile's members list, the profile scrolled with the wheel until the
    whole row is inside the window and stays where it is."""
    shown = subprocess.run(["xdotool", "getwindowgeometry", "--shell", e2e.window_of(program)],
                           capture_output=True, text=True, check=True).stdout
    geometry = dict(line.split("=", 1) for line in shown.split())
    bottom = int(geometry["Y"]) + int(geometry["HEIGHT"])
    for _ in range(20):
        x, y, w, h = member_place(program, name)
        if y + h <= bottom:
            time.sleep(0.5)
            if member_place(program, name) == (x, y, w, h):
                return x, y, w, h
            continue
        e2e.focus_window_at(x + w // 2, y - h, program.pid)
        pyatspi.Registry.generateMouseEvent(x + w // 2, y - h, "b5c")
        time.sleep(0.3)
    raise e2e.Failure("%r never came into view" % name)


def remove_member(program, name):
    """Clicks the row's "Remove", drawn at its right end, and says yes."""
    question = "Remove %s from the group?" % name
    for _ in range(3):
        x, y, w, h = in_view(program, name)
        e2e.click_at(x + w - 30, y + h - 14, owner=program.pid)
        try:
            e2e.wait_for("the question", lambda: e2e.shows_text(program, question), 5)
            break
        except e2e.Failure:
            continue
    else:
        raise e2e.Failure("no question to remove %r" % name)
    creation.press_accept(program, "Yes")
    e2e.wait_for("%r gone from the members" % name, lambda: not shows_member(program, name))


def open_team_profile(program, title):
    chat.open_chat(program, title)
    e2e.click(chat.title_bar(program, title))
    profile_button(program, "Group Info", "Actions")


def runs_the_team(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    open_team_profile(demo, chat.TEAM)
    e2e.census(demo, "the team's profile")

    # The team's chat stops being a democracy, and the colleague alone becomes its administrator.
    choose_action(demo, "Group Info", "Manage Administrators")
    e2e.press(demo, "check box", "All members are admins")
    pick(demo, chat.COLLEAGUE, "Administrators")
    e2e.census(demo, "the administrators")
    creation.press_accept(demo, "Save")
    e2e.wait_for("the administrators closed",
                 lambda: e2e.look_for(demo, "check box", "All members are admins") is None)

    # As an administrator the colleague removes the nurse and renames the group.
    chat.open_chat(colleague, chat.TEAM)
    e2e.wait_for("the democracy ended", lambda: e2e.shows_text(colleague, "made all members regular"))
    e2e.wait_for("the colleague told of its rights", lambda: e2e.shows_text(
        colleague, "%s granted administrator permissions to %s" % (chat.DEMO_USER, chat.COLLEAGUE)))
    e2e.click(chat.title_bar(colleague, chat.TEAM))
    e2e.wait_for("the colleague may add members", lambda: any(
        e2e.look_for(colleague, "push button", name) is not None for name in ("Add Members", "ADD MEMBERS")))
    remove_member(colleague, NURSE)
    choose_action(colleague, "Group Info", "Edit")
    title = e2e.find(colleague, "text", "Title")
    e2e.erase(title, len(chat.TEAM))
    e2e.type_into(title, TEAM_RENAMED)
    e2e.census(colleague, "the group's edit")
    creation.press_accept(colleague, "Save")
    e2e.wait_for("the new title on the demo user's side", lambda: e2e.shows_text(demo, TEAM_RENAMED))
    if shows_member(demo, NURSE):
        raise e2e.Failure("the nurse removed by the colleague is still a member for the demo user")

    # The demo user adds the nurse back from the group's profile; the colleague sees her among
    # the members again.
    creation.press_accept(demo, "Add Members")
    pick(demo, NURSE, "Users")
    e2e.census(demo, "the members to add")
    creation.press_accept(demo, "Save")
    e2e.wait_for("the nurse back for the colleague", lambda: shows_member(colleague, NURSE))
    e2e.wait_for("the nurse back for the demo user", lambda: shows_member(demo, NURSE))

    # The demo user removes the colleague, who joins again by the group's invitation link.
    remove_member(demo, chat.COLLEAGUE)
    choose_action(demo, "Group Info", "Invite to Group via Link")
    link = back_end.wait_line('invitation link of "%s"' % TEAM_RENAMED).split(": ", 1)[1].strip()
    e2e.census(demo, "the invitation link")
    # The dialog's own button: the window's close button answers to "Close" too.
    e2e.press(demo, "push button", "CLOSE")
    colleague.open_link(link)
    creation.press_accept(colleague, "Join Group")
    e2e.wait_for("the colleague among the members again", lambda: shows_member(demo, chat.COLLEAGUE))

    # The join may show the chat at once, or leave the group's profile over it.
    def back_in_the_chat():
        back = e2e.look_for_matching(colleague, lambda a: a.getRoleName() == "push button" and a.name == "Back"
                                     and e2e.showing(a) and a.parent is not None and a.parent.name == "Group Info")
        if back is not None:
            e2e.click(back)
            e2e.wait_for("the group's profile gone", lambda: not e2e.showing(back))
            return None
        return e2e.look_for(colleague, "text", "Message")
    chat.send(e2e.wait_for("the colleague back in the chat", back_in_the_chat), "Back on the team.")
    e2e.click(profile_button(demo, "Group Info", "Back"))
    chat.shows_message(demo, "Back on the team.")


NEW_FIRST_NAME = "Dana"
NEW_LAST_NAME = "Rivers"
# The clinic's helper bot goes by it.
TAKEN_USERNAME = "clinichelper"
FREE_USERNAME = "dana_rivers"


def edits_the_own_profile(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    chat.open_chat(colleague, chat.DEMO_USER)

    account.open_settings_row(demo, "Edit Profile")
    account.fill(demo, "text", "Name", NEW_FIRST_NAME)
    account.fill(demo, "text", "Last Name", NEW_LAST_NAME)
    e2e.census(demo, "the profile editor")
    creation.press_accept(demo, "Save")
    e2e.wait_for("the profile editor closed", lambda: e2e.look_for(demo, "text", "Last Name") is None)
    new_name = "%s %s" % (NEW_FIRST_NAME, NEW_LAST_NAME)
    e2e.wait_for("the new name on the settings page", lambda: e2e.shows_text(demo, new_name))

    # The profile section's username opens its editor: a taken one is heard as such and cannot be
    # saved, a free one is taken.
    e2e.press(demo, "push button", "not set")
    field = e2e.find(demo, "text", "Username")
    e2e.type_into(field, TAKEN_USERNAME)
    creation.link_heard_as(demo, field, "Occupied")
    if creation.accept_active(demo, "Save"):
        raise e2e.Failure("a taken username may be saved")
    e2e.census(demo, "the username editor")
    creation.clear(field, len(TAKEN_USERNAME))
    e2e.type_into(field, FREE_USERNAME)
    creation.link_heard_as(demo, field, "Available")
    creation.press_accept(demo, "Save")
    e2e.wait_for("the own username", lambda: e2e.shows_text(demo, "@" + FREE_USERNAME))

    # The colleague's chat with the demo user takes the new name, its profile the username.
    e2e.click(chat.title_bar(colleague, new_name))
    profile_button(colleague, "User Info", "Actions")
    e2e.wait_for("the new username on the colleague's side",
                 lambda: e2e.shows_text(colleague, "@" + FREE_USERNAME))


def sets_a_profile_photo(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    with_demo_user = chat.chat_row(colleague, chat.DEMO_USER)
    if media.shows_in(with_demo_user, media.CAMERA_COLOUR, 400):
        raise e2e.Failure("the colleague shows the camera's colour before any photo was set")
    account.open_settings_row(demo, "Set Photo")
    e2e.wait_for("the photo's source", lambda: e2e.look_for_matching(
        demo, lambda a: (a.name or "").upper() == "SELECT FILE" and e2e.showing(a)))
    account.answer(demo, "Take photo")
    e2e.wait_for("the camera's picture", lambda: media.where_in_window(demo, media.CAMERA_COLOUR, least=2000),
                 timeout=60)
    account.answer(demo, "Take Photo")
    e2e.wait_for("the photo to set", lambda: e2e.look_for_matching(
        demo, lambda a: a.getRoleName() == "push button" and (a.name or "").upper() == "SET" and e2e.showing(a)))
    account.answer(demo, "Set")
    e2e.wait_for("the photo with the demo user on the colleague's side", lambda: media.shows_in(
        chat.chat_row(colleague, chat.DEMO_USER), media.CAMERA_COLOUR, 400), timeout=60)


def main():
    e2e.main([blocks_and_unblocks, runs_the_team, edits_the_own_profile, sets_a_profile_photo], clients=2,
             devices=calls.DEVICES)


if __name__ == "__main__":
    main()
