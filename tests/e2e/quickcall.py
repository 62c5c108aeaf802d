"""A quick call by its link, two programs on the back end's media server: the demo user starts a
quick meeting with the meetings page's "Meet Now", names it and starts it, and the program shows
the call with the meeting's details: its name and its invite link. The colleague opens that link
the way a web page hands it over, is asked whether to join the meeting by its name, says yes and
is in the call, which the demo user's participants list shows. Test pictures and tones stand in
for the cameras and microphones. Skipped, with the reason, where the media server cannot run."""

import re

import chat
import conference
import e2e

TOPIC = "Handover R&D #2"


def press_any(program, name):
    """Presses the showing button or tab with the name."""
    found = e2e.wait_for("the control %r" % name, lambda: e2e.look_for_showing(
        program, lambda a: a.name == name and a.getRoleName() in (
            "push button", "radio button", "toggle button", "page tab")))
    e2e.press(program, found.getRoleName(), name)


def press_accept(program, text):
    """The open dialog's button, whose text may show in capitals."""
    found = e2e.wait_for("the button %r" % text, lambda: next(
        (name for name in (text, text.upper()) if e2e.look_for(program, "push button", name) is not None),
        None))
    e2e.press(program, "push button", found)


def page_action(program, name):
    """Chooses the action of the page's actions menu."""
    menu = e2e.open_menu(program, lambda: e2e.click(e2e.find(program, "push button", "Actions")), tries=6)
    e2e.choose(menu, name)


def replace_text(field, text):
    """Types the text over what the field holds."""
    e2e.type_into(field, "")
    e2e.key("ctrl+a")
    e2e.key("BackSpace")
    e2e.type_into(field, text)


def app_link(web_link):
    """The program's own link of a web link of the service, as the service's web page hands it
    to the desktop's link handler."""
    found = re.search(r"https://[^/\s]+/(\d+)/(calls|joinmeeting)/([^\s/?#]+)", web_link)
    if found is None:
        raise e2e.Failure("no link of the service in %r" % web_link)
    return "corvani:///org/%s/%s/%s" % found.groups()


def text_of(accessible):
    """The control's name and the text it shows."""
    shown = accessible.name or ""
    try:
        text = accessible.queryText()
        shown += " " + text.getText(0, text.characterCount)
    except Exception:
        pass
    return shown


def invite_link(program):
    """The link the meeting's details show."""
    label = e2e.wait_for("the invite link", lambda: e2e.look_for_showing(
        program, lambda a: a.getRoleName() == "label" and "/calls/quick-call-" in text_of(a)))
    return app_link(text_of(label))


def in_call(program, who):
    """Waits until the program's call is active, accepting the invitation to it when one shows."""
    def active():
        if "call state: ACTIVE" in program.log():
            return True
        if e2e.look_for(program, "push button", "Accept call") is not None:
            e2e.press(program, "push button", "Accept call")
        return False
    e2e.wait_for("%s's call to be active" % who, active, conference.MEDIA_WAIT_S, step=1)


def meet_now_by_link(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)

    e2e.press(demo, "radio button", "Meetings")
    page_action(demo, "Meet Now")
    replace_text(e2e.find(demo, "text", "Meeting topic"), TOPIC)
    e2e.census(demo, "the quick meeting's topic")
    press_accept(demo, "Next")
    e2e.census(demo, "the quick meeting's start")
    press_accept(demo, "Start")
    link = invite_link(demo)
    e2e.census(demo, "the quick meeting's details")
    if not e2e.shows_text(demo, TOPIC):
        raise e2e.Failure("the meeting's details do not name it")
    conference.shot("quickcall-details.png")
    press_accept(demo, "Ok")
    in_call(demo, "the demo user")
    e2e.census(demo, "the quick call")

    colleague.open_link(link)
    e2e.wait_for("the question to join", lambda: e2e.shows_text(
        colleague, "Do you want to join meeting '%s'?" % TOPIC))
    e2e.census(colleague, "the question to join")
    press_accept(colleague, "Yes")
    press_any(colleague, "Join")
    e2e.wait_for("the colleague's call to be active", lambda: "call state: ACTIVE" in colleague.log(),
                 conference.MEDIA_WAIT_S)
    conference.participants(demo)
    conference.participant_row(demo, chat.COLLEAGUE, False)
    e2e.census(demo, "the quick call's participants")
    e2e.census(colleague, "the joined quick call")
    conference.shot("quickcall-joined.png")

    e2e.press(colleague, "push button", "Leave call")
    e2e.press(demo, "push button", "Leave call")
    back_end.wait_line(" ended, room closed")


def main():
    e2e.main([meet_now_by_link], clients=2, devices=conference.DEVICES[:2],
             options=("--conference-media",), ready=conference.media_server)


if __name__ == "__main__":
    main()
