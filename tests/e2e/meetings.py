"""A scheduled meeting from start to end, three programs on the back end's media server. The demo
user schedules a meeting of the clinic's team with the colleague, its title holding "R&D #1" and
non-registered users allowed, and a second one. The colleague's meetings page lists both among
the invitations; the colleague accepts the first, which opens its waiting room, and the calendar
then lists it. The invitation
the demo user shares by e-mail (its subject) and the calendar file the demo user exports carry the
title as it was typed. The demo user cancels the second meeting, which leaves the colleague's invitations. The
colleague waits in the first meeting's waiting room; the demo user starts the meeting, which
takes the demo user and the waiting colleague (muted) into its call without another press. A
third program, signed in to nobody, opens the link of the shared invitation as a guest: it gives
a name and joins the meeting's call. The demo user ends the meeting for all, which ends the call
in the colleague's and the guest's programs, the guest's chat no longer offering its call, and the
colleague finds it among the previous calls.
Test pictures and tones stand in for the cameras and microphones. Skipped, with the reason, where
the media server cannot run."""

import atexit
import os
import re
import shutil
import stat
import tempfile
import time
import urllib.parse

import pyatspi

import chat
import conference
import e2e
import quickcall

TITLE = "Clinic team R&D #1"
SECOND = "Clinic team budget"
GUEST = "Visiting Doctor"
# The name of the file of the desktop's link handler that the programs find first on their path,
# in each program's home: one line per link handed to it.
OPENED = "opened-links.txt"

# The meeting row's buttons from its top right corner: "Start" (or "Join"), then "more".
ROW_BUTTON = (14 + 35, 9 + 12)
ROW_MORE = (14 + 70 + 4 + 15, 9 + 12)


def meetings_row(program, title):
    return e2e.wait_for("the meeting %r" % title, lambda: e2e.look_for_showing(
        program, lambda a: a.getRoleName() == "list item" and a.name == title
        and a.parent is not None and a.parent.name == "Meetings"))


def click_in_row(row, from_top_right):
    x, y, w, h = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    e2e.click_at(x + w - from_top_right[0], y + from_top_right[1], owner=row.get_process_id())


def meeting_menu(program, title):
    row = meetings_row(program, title)

    def open_it():
        # A menu chosen from a moment ago may still hold the pointer while it fades: Escape ends it.
        x, y, w, h = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        e2e.focus_window_at(x + w // 2, y + h // 2, program.pid)
        e2e.key("Escape")
        click_in_row(row, ROW_MORE)
    return e2e.open_menu(program, open_it, tries=6)


def gone(program, title):
    e2e.wait_for("%r to leave the list" % title, lambda: e2e.look_for_showing(
        program, lambda a: a.getRoleName() == "list item" and a.name == title) is None)


def schedule(program, title, guests):
    """Schedules a meeting with the colleague from the meetings page."""
    quickcall.page_action(program, "Schedule")
    quickcall.replace_text(e2e.find(program, "text", "Meeting topic"), title)
    e2e.census(program, "the meeting's topic")
    if guests:
        e2e.press(program, "check box", "Non-registered users are allowed")
    quickcall.press_accept(program, "Next")
    quickcall.press_accept(program, "Next")
    e2e.pick_by_keys(program, lambda: e2e.wait_for("the colleague among the participants", lambda: e2e.look_for_showing(
        program, lambda a: a.getRoleName() == "list item" and a.name == chat.COLLEAGUE
        and a.parent is not None and a.parent.name == "Participants")))
    e2e.wait_for("one participant picked", lambda: e2e.shows_text(program, "Participants (1)"))
    e2e.census(program, "the meeting's participants")
    quickcall.press_accept(program, "Next")
    e2e.wait_for("the meeting scheduled", lambda: e2e.shows_text(program, "Your meeting is scheduled"))
    e2e.census(program, "the scheduled meeting's links")


def opened_links(program):
    try:
        with open(os.path.join(program.folder, "home", OPENED)) as opened:
            return [line.strip() for line in opened if line.strip()]
    except OSError:
        return []


def mailed_invitation(program):
    """The subject and body of the invitation the share dialog hands to the mail program."""
    before = len(opened_links(program))
    e2e.press(program, "push button", "Share Link by Email")
    mail = e2e.wait_for("the invitation's mail", lambda: next(
        (link for link in opened_links(program)[before:] if link.startswith("mailto:")), None))
    fields = urllib.parse.parse_qs(urllib.parse.urlsplit(mail).query)
    return fields.get("subject", [""])[0], fields.get("body", [""])[0]


def exported_summary(program, title, folder):
    """The title the calendar file the meeting's menu exports gives its event."""
    path = os.path.join(folder, "exported.ics")
    e2e.choose(meeting_menu(program, title), "Export Meeting")
    # The dialog proposes the meeting's name: the path goes over it, set whole. Typed key by key,
    # the dialog would list each folder of the path while the keys still come.
    field = e2e.find(program, "text", "File name:")
    e2e.type_into(field, "")
    field.queryEditableText().setTextContents(path)
    e2e.wait_for("the path in the file name", lambda: field.queryText().getText(0, -1) == path)
    e2e.key("Return")
    e2e.wait_for("the exported calendar file", lambda: os.path.exists(path) and os.path.getsize(path) > 0)
    with open(path, newline="") as exported:
        # Long lines are folded: a line break and a blank continue the line before.
        text = re.sub(r"\r?\n[ \t]", "", exported.read())
    lines = text.splitlines()
    if not any(line.startswith("DURATION:") for line in lines):
        raise e2e.Failure("the calendar file gives no duration: %r" % text)
    summary = next((line[len("SUMMARY:"):] for line in lines if line.startswith("SUMMARY:")), None)
    if summary is None:
        raise e2e.Failure("the calendar file names no event: %r" % text)
    return re.sub(r"\\([\\;,nN])", lambda m: "\n" if m.group(1) in "nN" else m.group(1), summary)


def call_active(program, who):
    """Waits until the program's call is active, nobody pressing anything."""
    e2e.wait_for("%s's call to be active" % who, lambda: "call state: ACTIVE" in program.log(),
                 conference.MEDIA_WAIT_S, step=1)


def call_ended(program, who, before):
    """Waits until the program's call has ended since the log held `before` characters."""
    e2e.wait_for("%s's call to end" % who, lambda: "call state: FINISHED" in program.log()[before:],
                 conference.MEDIA_WAIT_S, step=1)


def close_share_dialog(program):
    e2e.press(program, "push button", "Close")
    e2e.wait_for("the share dialog gone", lambda: not e2e.shows_text(program, "Your meeting is scheduled"))


def scheduled_start_to_end(back_end, demo, colleague, guest):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)

    e2e.press(demo, "radio button", "Meetings")
    schedule(demo, TITLE, True)
    subject, body = mailed_invitation(demo)
    if subject != "Meeting invitation (%s)" % TITLE or "/joinmeeting/" not in body:
        raise e2e.Failure("the mailed invitation lost its title or link: %r, %r" % (subject, body))
    link = quickcall.app_link(body)
    conference.shot("meetings-scheduled.png")
    close_share_dialog(demo)
    schedule(demo, SECOND, False)
    close_share_dialog(demo)
    e2e.census(demo, "the meetings page")
    if exported_summary(demo, TITLE, demo.folder) != TITLE:
        raise e2e.Failure("the exported calendar file lost the title")

    # The colleague is invited to both, accepts the first and finds it in the calendar.
    e2e.press(colleague, "radio button", "Meetings")
    quickcall.press_any(colleague, "Invitations")
    meetings_row(colleague, SECOND)
    e2e.census(colleague, "the meeting invitations")
    # Accepted, the meeting opens its waiting room; the colleague goes back for now.
    click_in_row(meetings_row(colleague, TITLE), ROW_BUTTON)
    e2e.wait_for("the waiting room", lambda: e2e.shows_text(colleague, "Please join on time"))
    e2e.census(colleague, "the waiting room")
    e2e.press(colleague, "push button", "Back")
    quickcall.press_any(colleague, "Calendar")
    e2e.wait_for("the calendar's meeting", lambda: e2e.look_for_showing(
        colleague, lambda a: a.getRoleName() == "list item" and a.name == TITLE))
    e2e.census(colleague, "the calendar")
    # The meetings page keeps its tab.
    e2e.press(colleague, "radio button", "Meetings")
    meetings_row(colleague, SECOND)

    # The second meeting is cancelled and leaves the colleague's invitations.
    e2e.choose(meeting_menu(demo, SECOND), "Cancel meeting")
    quickcall.press_accept(demo, "Yes")
    gone(colleague, SECOND)
    gone(demo, SECOND)

    # The colleague waits in the first meeting's waiting room until the demo user starts it.
    quickcall.press_any(colleague, "Upcoming")
    e2e.click(meetings_row(colleague, TITLE))
    e2e.wait_for("the waiting room", lambda: e2e.shows_text(colleague, "Please join on time"))
    conference.shot("meetings-waiting-room.png")
    click_in_row(meetings_row(demo, TITLE), ROW_BUTTON)
    # Start takes its owner into the meeting, and the waiting room its guest, with no more presses:
    # the guest comes in with the microphone and the camera off.
    call_active(demo, "the demo user")
    call_active(colleague, "the colleague")
    conference.participants(demo)
    conference.participant_row(demo, chat.COLLEAGUE, True)
    e2e.census(demo, "the meeting's call")

    # The guest opens the shared link without an account, gives a name and joins.
    guest.open_link(link)
    e2e.type_into(e2e.find(guest, "text", "Your name"), GUEST)
    e2e.census(guest, "the guest's name")
    quickcall.press_accept(guest, "Join")
    e2e.wait_for("the guest's join page", lambda: e2e.look_for(guest, "text", "Your name") is None)
    quickcall.press_any(guest, "Join")
    e2e.wait_for("the guest's call to be active", lambda: "call state: ACTIVE" in guest.log(),
                 conference.MEDIA_WAIT_S)
    # The others know the guest by the name it gave.
    conference.participants(colleague)
    conference.participant_row(colleague, GUEST, False)
    conference.shot("meetings-guest.png")
    e2e.census(guest, "the guest's call")

    # Its owner ends the meeting for all: the others leave it without a press.
    before = {program.pid: len(program.log()) for program in (guest, colleague)}
    e2e.press(demo, "push button", "Leave call")
    e2e.press(demo, "push button", "End Meeting For All")
    call_ended(colleague, "the colleague", before[colleague.pid])
    call_ended(guest, "the guest", before[guest.pid])
    back_end.wait_line(" ended, room closed")
    # The guest, no member of the meeting's chat, learns of the end by its link: the chat it is
    # left on offers no call to join once the call is over.
    e2e.wait_for("the guest's call to be over",
                 lambda: "call state: INACTIVE" in guest.log()[before[guest.pid]:], conference.MEDIA_WAIT_S,
                 step=1)
    e2e.find(guest, "list", "Messages")
    e2e.wait_for("the guest's chat without the ended call", lambda: not e2e.shows_text(
        guest, "Click to join conference"))
    conference.shot("meetings-ended.png")
    # The colleague finds the meeting's conference among the previous calls.
    e2e.press(colleague, "radio button", "Calls")
    quickcall.press_any(colleague, "Previous")
    e2e.wait_for("the meeting's conference among the previous calls", lambda: e2e.look_for_showing(
        colleague, lambda a: a.getRoleName() == "list item" and a.name == TITLE
        and a.parent is not None and a.parent.name == "Calls"))


def link_handler():
    """A folder holding an xdg-open that writes down the link it is handed in its caller's home,
    as the desktop's handler would open it."""
    folder = tempfile.mkdtemp(prefix="e2e-meetings-")
    atexit.register(shutil.rmtree, folder, ignore_errors=True)
    path = os.path.join(folder, "xdg-open")
    with open(path, "w") as handler:
        handler.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "$HOME/%s"\n' % OPENED)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    return folder


def midday_zone():
    """A fixed zone whose clock reads about midday now: the meeting the dialog offers half an hour
    ahead then falls on the day the calendar opens on, whatever the hour of the run."""
    ahead = (12 - time.gmtime().tm_hour + 12) % 24 - 12
    return "CVD%+d" % -ahead


def main():
    os.environ["PATH"] = link_handler() + os.pathsep + os.environ.get("PATH", "")
    os.environ["TZ"] = midday_zone()
    e2e.main([scheduled_start_to_end], clients=3, devices=conference.DEVICES,
             options=("--conference-media",), ready=conference.media_server)


if __name__ == "__main__":
    main()
