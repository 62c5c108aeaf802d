"""A call link opens the join page and joins only on the user's press: the demo user starts a
video conference in the clinic's team chat; the colleague leaves the invitation alone and opens the
chat's call link the way a web page hands it over (the link handler starts the program with the
link, which passes it to the running one). The colleague's program shows the join page with the
conference's name, the camera off and the microphone on; the colleague mutes the microphone and is
still outside the conference: the program is in no call and the demo user lists nobody else.
"Join" then joins with the microphone muted and the camera off, and the demo user lists the
colleague so. Test pictures and tones stand in for the cameras and microphones. Skipped, with the
reason, where the media server cannot run."""

import chat
import conference
import e2e

LINK = "corvani:///org/3/calls/clinic-team-call"


def listed(program, name):
    """The participant's row of the program's participants list, None when it lists no such one."""
    return e2e.look_for_matching(
        program, lambda a: a.getRoleName() == "list item" and a.name == name
        and (a.description or "").startswith("Microphone") and e2e.showing(a))


def call_link_joins_on_the_press(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)

    chat.open_chat(demo, conference.TEAM)
    conference.start_video_conference(demo)
    e2e.wait_for("the demo user's call to be active", lambda: "call state: ACTIVE" in demo.log(),
                 conference.MEDIA_WAIT_S)

    # The colleague's program announces the conference; the colleague opens the link instead.
    e2e.find(colleague, "push button", "Accept call")
    colleague.open_link(LINK)
    e2e.find(colleague, "push button", "Join")
    if not e2e.shows_text(colleague, conference.TEAM):
        raise e2e.Failure("the join page does not name the conference's chat")
    e2e.find(colleague, "push button", "Start video")
    e2e.press(colleague, "push button", "Mute")
    e2e.find(colleague, "push button", "Unmute")
    conference.shot("calllink-join-page.png")
    e2e.census(colleague, "the join page")

    # Nothing joined: the colleague's program is in no call, the demo user lists only itself.
    conference.participants(demo)
    if "call state: CONNECTING" in colleague.log() or listed(demo, chat.COLLEAGUE) is not None:
        raise e2e.Failure("the colleague joined before pressing Join")

    e2e.press(colleague, "push button", "Join")
    e2e.find(colleague, "push button", "Leave call")
    e2e.wait_for("the colleague's call to be active", lambda: "call state: ACTIVE" in colleague.log(),
                 conference.MEDIA_WAIT_S)
    row = conference.participant_row(demo, chat.COLLEAGUE, True)
    if "camera on" in (row.description or ""):
        raise e2e.Failure("the colleague's camera went on without the colleague")
    e2e.find(colleague, "push button", "Start video")
    conference.shot("calllink-joined.png")
    e2e.census(colleague, "the joined conference")

    e2e.press(colleague, "push button", "Leave call")
    e2e.wait_for("the colleague's call to end", lambda: "call state: INACTIVE" in colleague.log(),
                 conference.MEDIA_WAIT_S)
    e2e.press(demo, "push button", "Leave call")
    back_end.wait_line(" ended, room closed")


def main():
    e2e.main([call_link_joins_on_the_press], clients=2, devices=conference.DEVICES[:2],
             options=("--conference-media",), ready=conference.media_server)


if __name__ == "__main__":
    main()
