"""The demo user leaves a community and then deletes the account, both from the settings page.
Leaving the clinic asks twice (the demo user made the team chat) and brings the choice of a
community, which opens the studio, the one community left; deleting the account asks twice too and
signs the program out to the sign-in screen, where the same phone number signs up anew and finds
only the public community. The log holds no box's id, and no ERROR line but the refusals the second
questions answer."""

import account
import chat
import e2e
import signin

LEAVE_ANYWAY = "You're creator of some chats in this community. Do you want to leave the community anyway?"
DELETE_ANYWAY = "You're creator of some chats. Do you want to delete account anyway?"


def confirm_twice(program, row, second):
    """Opens the settings row and says yes to its warning and then to the second question."""
    account.open_settings_row(program, row)
    account.answer(program, "Yes")
    e2e.wait_for("the second question", lambda: e2e.shows_text(program, second))
    account.answer(program, "Yes")


def faults_logged(program):
    return [line for line in program.log().splitlines()
            if "dlg_" in line or (" ERROR " in line and "Error::BadRequestChatNonEmpty" not in line)]


def leave_and_delete(back_end, program):
    chat.sign_in_demo_user(back_end, program)

    mark = len(program.log())
    confirm_twice(program, "Leave Community", LEAVE_ANYWAY)
    # The studio is the one community left, and the community choice opens it at once.
    e2e.wait_for("the choice of a community", lambda: account.screen_shown_since(program, 1, mark))
    e2e.wait_for("the studio's main screen", lambda: account.screen_shown_since(program, 4, mark))
    e2e.find(program, "list item", "Dmitri Lang")
    if e2e.look_for(program, "list item", chat.TEAM) is not None:
        raise e2e.Failure("the clinic's team chat is still listed")

    mark = len(program.log())
    confirm_twice(program, "Delete Account", DELETE_ANYWAY)
    e2e.wait_for("the sign-in screen", lambda: account.screen_shown_since(program, 1, mark))
    code_mark = back_end.line_count()
    # The program remembers the last phone number.
    e2e.press(program, "push button", "Or log in using your phone number")
    account.fill(program, "text", "Calling code", signin.PHONE_DEMO[:1])
    account.fill(program, "text", "Phone number", signin.PHONE_DEMO[1:])
    e2e.press(program, "push button", "Next")
    signin.enter_code(program, back_end.code_for("+" + signin.PHONE_DEMO, code_mark))
    e2e.find(program, "list item", "Demo Public Library")
    if e2e.look_for(program, "list item", "Demo Studio") is not None:
        raise e2e.Failure("the deleted account's community is offered to the new one")

    faults = faults_logged(program)
    if faults:
        raise e2e.Failure("the log holds: %s" % "; ".join(faults))


if __name__ == "__main__":
    e2e.main([leave_and_delete])
