"""The colleague's program hears of the demo user's deleted account: the colleague has the chat with
the demo user open when the demo user deletes the account from the settings page (yes twice: the
demo user made the team chat). The chat stays in the colleague's chats list under the demo user's
name, its title bar tells that the user was deleted and offers no call any more, and the
colleague's log holds no ERROR line."""

import os

import chat
import e2e
import removal


def title_status(program, name):
    """The status line the chat's title bar tells, None while no title bar of that name shows."""
    bar = e2e.look_for_matching(program, lambda a: e2e.showing(a) and a.name == name
                                and a.getRoleName() == "push button" and a.childCount > 0)
    return None if bar is None else (bar.description or "")


def partner_deleted(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    chat.open_chat(colleague, chat.DEMO_USER)
    chat.title_bar(colleague, chat.DEMO_USER)
    e2e.find(colleague, "push button", "Audio call")

    removal.confirm_twice(demo, "Delete Account", removal.DELETE_ANYWAY)
    e2e.wait_for("the title bar telling the demo user deleted",
                 lambda: title_status(colleague, chat.DEMO_USER) == "Deleted")
    e2e.wait_for("no call offered", lambda: e2e.look_for_matching(
        colleague, lambda a: a.name == "Audio call" and e2e.showing(a)) is None)
    chat.chat_row(colleague, chat.DEMO_USER)
    e2e.no_errors_logged((colleague,))
    faults = removal.faults_logged(demo)
    if faults:
        raise e2e.Failure("the demo user's log holds: %s" % "; ".join(faults))

    shots = os.environ.get("CVD_SCREENSHOTS")
    if shots:
        e2e.screenshot(os.path.join(shots, "partner_deleted.png"))


if __name__ == "__main__":
    e2e.main([partner_deleted], clients=2)
