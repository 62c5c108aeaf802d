"""An anonymous group's call joined by its link, two programs on the back end's media server: the
demo user makes an anonymous group and starts a video conference there; the colleague opens the
group's call link, which the back end's console gives, joins the group under a name of its own
and then the conference from its join page. Each lists the other in the call under the name it
goes by in the group, not in the community. Test pictures and tones stand in for the cameras and
microphones. Skipped, with the reason, where the media server cannot run."""

import chat
import conference
import creation
import e2e

GROUP = "Night desk"
ALIAS = "Night nurse"


def joins_a_running_anonymous_call_by_link(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    creation.new_anonymous_group(demo, GROUP)
    link = creation.link_on_console(back_end, 'call link of "%s"' % GROUP)
    chat.open_chat(demo, GROUP)
    conference.start_video_conference(demo)
    e2e.wait_for("the demo user's call to be active", lambda: "call state: ACTIVE" in demo.log(),
                 conference.MEDIA_WAIT_S)

    # The colleague goes by another name in the group than in the community.
    colleague.open_link(link)
    name = e2e.find(colleague, "text", "Your name")
    creation.clear(name, len(chat.COLLEAGUE))
    e2e.type_into(name, ALIAS)
    creation.press_accept(colleague, "Join")
    # The group's conference waits on its join page, which names the group, for the colleague's
    # press.
    e2e.wait_for("the join page of the group's conference", lambda: e2e.look_for(
        colleague, "text", "Your name") is None and e2e.shows_text(colleague, GROUP))
    e2e.census(colleague, "the join page of the anonymous call")
    e2e.press(colleague, "push button", "Join")
    e2e.find(colleague, "push button", "Leave call")
    e2e.wait_for("the colleague's call to be active", lambda: "call state: ACTIVE" in colleague.log(),
                 conference.MEDIA_WAIT_S)

    # Both in the call, each named as the group knows it.
    conference.participants(demo)
    conference.participant_row(demo, ALIAS, False)
    conference.participants(colleague)
    conference.participant_row(colleague, creation.OWNER, False)
    conference.shot("creationcall-joined.png")

    e2e.press(colleague, "push button", "Leave call")
    e2e.wait_for("the colleague's call to end", lambda: "call state: INACTIVE" in colleague.log(),
                 conference.MEDIA_WAIT_S)
    e2e.press(demo, "push button", "Leave call")
    back_end.wait_line(" ended, room closed")


def main():
    e2e.main([joins_a_running_anonymous_call_by_link], clients=2, devices=conference.DEVICES[:2],
             options=("--conference-media", "--commands"), ready=conference.media_server)


if __name__ == "__main__":
    main()
