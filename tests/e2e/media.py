"""Looking at what was shared, with two programs on one back end. The demo user sends a song with
its cover picture through the attachments menu's "File", which plays in the colleague's audio
bar; picks three photos
through the attachments menu's "Photo" and sends them as one gallery; the colleague's chat shows
the one gallery, and its preview pages through the three in the order they were picked; a GIF the
colleague sends opens in the demo user's preview. A song alone in an MP4 plays in the colleague's
audio bar too, and a camcorder's MPEG-TS clip with one key frame goes with its still and plays in
the colleague's bubble, to its end and again, and a tar of songs goes as the archive it is, which
the colleague's click hands to the desktop's opener. In the chat with Iris Park the demo user opens
the newest photo in the preview and pages through the chat's photos with the keyboard, the
position title following, and onto the chat's video, which the list holds with them; plays the
chat's video in its bubble; opens the chat's shared media from the profile and filters it by kind; plays a voice
message from there with the audio bar and skips to the next one; takes a photo with the test camera
for the profile from the settings page and cancels it; and last takes a photo with the test camera,
which reaches the colleague."""

import atexit
import os
import re
import shutil
import stat
import subprocess
import tarfile
import tempfile

import pyatspi

import account
import calls
import chat
import e2e

NURSE = "Iris Park"
# A song whose cover picture is a stream of its file.
SONG = "Cover song.mp3"
# A song alone in MP4, as phones and music stores write it.
SONG_IN_MP4 = "Song alone.mp4"
# A camcorder's clip in MPEG-TS, its picture of the colour with the video marker for a while.
CLIP = "Camcorder clip.ts"
CLIP_COLOUR = (224, 128, 32)
# An archive of songs, in which FFmpeg's probe finds an MP3; and where the desktop's opener, a
# stand-in, writes down what it was handed, in the program's home.
ARCHIVE = "Songs.tar"
OPENED = "opened-files.txt"
# The three photos of the gallery, in the order picked.
GALLERY = [("one.png", (214, 32, 160)), ("two.png", (32, 160, 214)), ("three.png", (160, 214, 32))]
# The demo's nurse shares six photos, then a video and two voice messages of 5 and 8 seconds.
NURSE_PHOTOS = 6
# The chat's list of photos holds its video too, the newest of it.
NURSE_LIST = NURSE_PHOTOS + 1
# The square that the demo's video shows for a while after its first second: in neither still of it.
VIDEO_MARKER = (0, 229, 255)
FRAMES = 6 * 6
# The AVI file: its headers, 24-bit frames of 160 by 96 in chunks and the index.
VIDEO_BYTES = 12 + 200 + 12 + FRAMES * (8 + 160 * 96 * 3) + 8 + FRAMES * 16
# The demo user's test camera shows red.
CAMERA_COLOUR = calls.RED


def screen_picture(box=None):
    from PIL import ImageGrab
    return ImageGrab.grab(bbox=box, xdisplay=os.environ.get("DISPLAY")).convert("RGB")


def window_box(program):
    app = program.application()
    if app is None or app.childCount == 0:
        return None
    x, y, w, h = app.getChildAtIndex(0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return x, y, x + w, y + h


def colour_centre(picture, colour, least, tolerance=24, origin=(0, 0)):
    """The middle of the pixels near the colour, on the display; None when fewer than least show."""
    low = tuple(max(0, c - tolerance) for c in colour)
    high = tuple(min(255, c + tolerance) for c in colour)
    width = picture.size[0]
    count = xs = ys = 0
    for index, pixel in enumerate(picture.getdata()):
        if all(lo <= c <= hi for c, lo, hi in zip(pixel, low, high)):
            count += 1
            xs += index % width
            ys += index // width
    if count < least:
        return None
    return origin[0] + xs // count, origin[1] + ys // count


def shows_in(accessible, colour, least):
    """Whether the control shows the colour where it is now (a playing video's row grows)."""
    x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return colour_centre(screen_picture((x, y, x + w, y + h)), colour, least) is not None


def where_in_window(program, colour, least=400):
    box = window_box(program)
    if box is None:
        return None
    return colour_centre(screen_picture(box), colour, least, origin=box[:2])


def preview(program):
    """The media preview window, once it shows."""
    return e2e.wait_for("the media preview", lambda: e2e.look_for_matching(
        program, lambda a: a.name == "Media preview" and e2e.showing(a)))


def preview_title(program, title):
    window = preview(program)
    e2e.wait_for("the preview's title %r" % title, lambda: window.description == title)


def preview_shows(colour, least=20000):
    """The preview, over the whole display, shows the photo of the colour large."""
    e2e.wait_for("the preview showing %r" % (colour,),
                 lambda: colour_centre(screen_picture(), colour, least) is not None)


def close_preview(program):
    e2e.key("Escape")
    e2e.wait_for("the preview closed", lambda: e2e.look_for_matching(
        program, lambda a: a.name == "Media preview" and e2e.showing(a)) is None)


def attach(program, item):
    x, y, w, h = e2e.find(program, "push button", "Attach").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The menu opens while the pointer is over the button.
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "abs")
    # A file dialog runs inside the item's click: a click of the pointer, not an action the bus
    # would wait for.
    e2e.click(e2e.find(program, "menu item", item))


def press_either(program, *names):
    """Presses the showing button of one of the names (a dialog's own buttons show their texts in
    capitals)."""
    found = e2e.wait_for("a button of %r" % (names,), lambda: next(
        (name for name in names if e2e.look_for(program, "push button", name) is not None), None))
    e2e.press(program, "push button", found)


def send_gallery(program, folder):
    from PIL import Image
    for name, colour in GALLERY:
        Image.new("RGB", (480, 320), colour).save(os.path.join(folder, name))
    attach(program, "Photo")
    names = e2e.find(program, "text", "File name:")
    # Into the folder first, then the three names in the order they are picked.
    e2e.type_into(names, folder)
    e2e.key("Return")
    e2e.type_into(names, " ".join('"%s"' % name for name, _ in GALLERY))
    e2e.key("Return")
    e2e.wait_for("the three photos prepared", lambda: e2e.shows_text(program, "3 images selected"))
    # The picked photos are a list the keyboard reaches, each photo an item of its own.
    photos = e2e.find(program, "list", "Photos")
    e2e.census(program, "the picked photos")
    names = [photos.getChildAtIndex(i).name for i in range(photos.childCount)]
    if names != ["Photo %d of 3" % n for n in range(1, 4)]:
        raise e2e.Failure("the picked photos read as %r" % names)
    press_either(program, "SEND", "Send")


def gallery_in_order(demo, colleague):
    """The colleague sees one gallery message, laid out and paged in the order picked."""
    chat.open_chat(colleague, chat.DEMO_USER)
    before = e2e.find(colleague, "list", "Messages").childCount
    chat.open_chat(demo, chat.COLLEAGUE)
    send_gallery(demo, demo.folder)

    def laid_out():
        places = [where_in_window(colleague, colour) for _, colour in GALLERY]
        return places if all(places) else None
    places = e2e.wait_for("the gallery in the colleague's chat", laid_out, timeout=60)
    colleague_rows = e2e.find(colleague, "list", "Messages").childCount
    if colleague_rows != before + 1:
        raise e2e.Failure("the gallery came as %d messages" % (colleague_rows - before))
    if sorted(places, key=lambda p: (p[1] // 40, p[0])) != places:
        raise e2e.Failure("the gallery's photos are laid out as %r" % places)

    e2e.click_at(*places[0], owner=colleague.pid)
    preview_title(colleague, "Photo 1 of 1")
    preview_shows(GALLERY[0][1])
    for _, colour in GALLERY[1:]:
        e2e.key("Right")
        preview_shows(colour)
        preview_title(colleague, "Photo 1 of 1")
    close_preview(colleague)


def gif_in_the_preview(demo, colleague):
    """A GIF the colleague sends opens in the demo user's preview once it has loaded."""
    to_demo = chat.open_chat(colleague, chat.DEMO_USER)
    chat.send_gif(colleague, to_demo, "cat")
    # The GIF shows once its file has loaded; a click then opens it.
    place = e2e.wait_for("the GIF in the demo user's chat", lambda: where_in_window(demo, chat.GIF_COLOUR),
                         timeout=60)
    e2e.click_at(*place, owner=demo.pid)
    preview_title(demo, "Giphy GIF 1 of 1")
    preview_shows(chat.GIF_COLOUR, least=4000)
    close_preview(demo)


def last_showing_row(program, name):
    rows = e2e.find(program, "list", "Messages")
    found = None
    for index in range(rows.childCount):
        row = rows.getChildAtIndex(index)
        if row is not None and row.name == name and e2e.showing(row):
            found = row
    return found


def bubble_point(row, across=120):
    """A point inside an incoming bubble's media: right of the avatar, in the visible part of the row."""
    x, y, w, h = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return x + across, y + h // 2


def bar_time(program, pattern):
    """Whether the audio bar's time (a label beside its Next button) reads as the pattern."""
    bar = e2e.look_for(program, "push button", "Next")
    if bar is None or bar.parent is None:
        return False
    parent = bar.parent
    return any(re.fullmatch(pattern, parent.getChildAtIndex(i).name or "") for i in range(parent.childCount))


def downloaded(program, name, size):
    """The program holds the whole file and its cache index names it (a file on disk at its full
    size may still be downloading, and a click then cancels it)."""
    marked = name.encode("utf-16-be")
    whole = indexed = False
    for top, _, names in os.walk(program.folder):
        for each in names:
            path = os.path.join(top, each)
            try:
                if each == name:
                    whole = whole or os.path.getsize(path) == size
                elif each == "files.db":
                    with open(path, "rb") as index:
                        indexed = indexed or marked in index.read()
            except OSError:
                continue
    return whole and indexed


def close_audio_bar(program):
    """The bar's own close button, beside its Next (the window has one of the name too)."""
    bar_close = pyatspi.findDescendant(e2e.find(program, "push button", "Next").parent,
                                       lambda a: a.getRoleName() == "push button" and a.name == "Close")
    bar_close.queryAction().doAction(0)
    e2e.wait_for("the audio bar gone", lambda: e2e.look_for(program, "push button", "Next") is None)


def send_file(demo, colleague, path):
    """The file, sent through Attach > File, shows in the colleague's chat: its row."""
    chat.open_chat(colleague, chat.DEMO_USER)
    chat.open_chat(demo, chat.COLLEAGUE)
    attach(demo, "File")
    e2e.type_into(e2e.find(demo, "text", "File name:"), path)
    # A file goes out as it is picked.
    e2e.key("Return")
    name = os.path.basename(path)
    return e2e.wait_for("%s in the colleague's chat" % name, lambda: last_showing_row(colleague, name), timeout=60)


def plays_in_the_audio_bar(demo, colleague, path):
    """The song, sent through Attach > File, plays in the colleague's audio bar."""
    song = send_file(demo, colleague, path)
    # On the song's button, left in its bubble: a first click downloads it, the next plays it,
    # a little away so that it is no double click.
    e2e.click_at(*bubble_point(song, across=85), owner=colleague.pid)
    e2e.wait_for("the song downloaded",
                 lambda: downloaded(colleague, os.path.basename(path), os.path.getsize(path)), timeout=60)
    e2e.click_at(*bubble_point(song, across=75), owner=colleague.pid)
    e2e.wait_for("the song playing in the audio bar", lambda: bar_time(colleague, r"00:0[0-5] / 00:06"),
                 timeout=30, step=0.02)
    close_audio_bar(colleague)


def song_with_its_cover(demo, colleague):
    """A song with its cover picture plays in the colleague's audio bar."""
    from PIL import Image
    cover = os.path.join(demo.folder, "cover.png")
    Image.new("RGB", (300, 300), (200, 40, 40)).save(cover)
    path = os.path.join(demo.folder, SONG)
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-i", cover,
                    "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "mjpeg",
                    "-disposition:v", "attached_pic", "-id3v2_version", "3", path], check=True)
    plays_in_the_audio_bar(demo, colleague, path)


def song_alone_in_mp4(demo, colleague):
    """AAC alone in an MP4, whose name says video, plays in the colleague's audio bar as a song."""
    path = os.path.join(demo.folder, SONG_IN_MP4)
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-ac", "2",
                    "-c:a", "aac", path], check=True)
    plays_in_the_audio_bar(demo, colleague, path)


def camcorder_clip(demo, colleague):
    """A camcorder's H.264 and AAC in MPEG-TS with the encoder's one key frame: it goes with its
    still, plays in the colleague's bubble to its end, and plays there again."""
    path = os.path.join(demo.folder, CLIP)
    marker = "0x%02x%02x%02x" % VIDEO_MARKER
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                    "color=c=0xe08020:s=320x240:r=25:d=6,drawbox=x=100:y=70:w=120:h=100:color=%s:t=fill:"
                    "enable='between(t,1,2.5)+between(t,3.5,6)'" % marker,
                    "-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-ac", "2", "-c:v", "libx264",
                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "mpegts", path], check=True)
    clip = send_file(demo, colleague, path)
    # Its still shows in the row, large: the sender read it.
    e2e.wait_for("the clip's still", lambda: shows_in(clip, CLIP_COLOUR, 20000), timeout=30)
    e2e.click_at(*bubble_point(clip), owner=colleague.pid)
    e2e.wait_for("the clip downloaded", lambda: downloaded(colleague, CLIP, os.path.getsize(path)), timeout=60)
    still = clip.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[3]
    across = 170
    for _ in range(2):
        # Away from the last click's point, so that a quick second click is no double click.
        e2e.click_at(*bubble_point(clip, across=across), owner=colleague.pid)
        e2e.wait_for("the clip playing", lambda: shows_in(clip, VIDEO_MARKER, 200), timeout=20, step=0.02)
        e2e.wait_for("the clip's end",
                     lambda: clip.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[3] == still, timeout=20)
        across += 40


def opened_files(program):
    try:
        with open(os.path.join(program.folder, "home", OPENED)) as opened:
            return [line.strip() for line in opened if line.strip()]
    except OSError:
        return []


def archive_of_songs(demo, colleague):
    """A tar of songs goes as the file it is: the colleague's row downloads it and then hands it
    to the desktop's opener, with no audio bar."""
    song = os.path.join(demo.folder, "inside.mp3")
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=30", "-ac", "1",
                    "-b:a", "64k", "-c:a", "libmp3lame", song], check=True)
    path = os.path.join(demo.folder, ARCHIVE)
    with tarfile.open(path, "w", format=tarfile.USTAR_FORMAT) as archive:
        archive.add(song, "a.mp3")
    row = send_file(demo, colleague, path)
    e2e.click_at(*bubble_point(row, across=85), owner=colleague.pid)
    e2e.wait_for("the archive downloaded", lambda: downloaded(colleague, ARCHIVE, os.path.getsize(path)),
                 timeout=60)
    e2e.click_at(*bubble_point(row, across=75), owner=colleague.pid)
    e2e.wait_for("the archive handed to the opener",
                 lambda: any(opened.endswith("/" + ARCHIVE) for opened in opened_files(colleague)), timeout=30)
    assert e2e.look_for(colleague, "push button", "Next") is None, "the archive played as a song"


def file_opener():
    """A folder holding an xdg-open that writes down the file it is handed in its caller's home."""
    folder = tempfile.mkdtemp(prefix="e2e-media-")
    atexit.register(shutil.rmtree, folder, ignore_errors=True)
    path = os.path.join(folder, "xdg-open")
    with open(path, "w") as handler:
        handler.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "$HOME/%s"\n' % OPENED)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    return folder


def the_nurses_media(demo):
    chat.open_chat(demo, NURSE)

    # The newest photo, then the chat's photos by the keyboard.
    photo = e2e.wait_for("the newest photo in view", lambda: last_showing_row(demo, "Photo"))
    e2e.click_at(*bubble_point(photo), owner=demo.pid)
    preview_title(demo, "Photo %d of %d" % (NURSE_PHOTOS, NURSE_LIST))
    e2e.census(demo, "the media preview")
    for number in range(NURSE_PHOTOS - 1, NURSE_PHOTOS - 4, -1):
        e2e.key("Left")
        preview_title(demo, "Photo %d of %d" % (number, NURSE_LIST))
    e2e.key("Right")
    preview_title(demo, "Photo %d of %d" % (NURSE_PHOTOS - 2, NURSE_LIST))
    for number in range(NURSE_PHOTOS - 1, NURSE_PHOTOS + 1):
        e2e.key("Right")
        preview_title(demo, "Photo %d of %d" % (number, NURSE_LIST))
    e2e.key("Right")
    preview_title(demo, "Sunrise.avi (Video %d of %d)" % (NURSE_LIST, NURSE_LIST))
    close_preview(demo)

    # The video: a first click downloads it, the next plays it in its bubble, watched to its end.
    video = e2e.wait_for("the video in view", lambda: last_showing_row(demo, "Sunrise.avi"))
    e2e.click_at(*bubble_point(video), owner=demo.pid)
    e2e.wait_for("the video downloaded", lambda: downloaded(demo, "Sunrise.avi", VIDEO_BYTES), timeout=60)
    still = video.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[3]
    # Away from the first click's point, so that a quick second click is no double click.
    e2e.click_at(*bubble_point(video, across=170), owner=demo.pid)
    e2e.wait_for("the video playing", lambda: shows_in(video, VIDEO_MARKER, 200), timeout=20, step=0.02)
    # At its end its row takes the still's height again.
    e2e.wait_for("the video's end", lambda: video.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[3] == still,
                 timeout=20)

    # The shared media from the profile, then by kind.
    title = chat.title_bar(demo, NURSE)
    x, y, w, h = title.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    e2e.click_at(x + 100, y + h // 2, owner=demo.pid)
    e2e.press(demo, "push button", "Photos")
    e2e.wait_for("the shared photos", lambda: e2e.look_for_matching(demo, lambda a: a.name == "PHOTOS"))
    e2e.census(demo, "the shared photos")
    kind = chat.named(demo, "MEDIA TYPE")
    kx, ky, kw, kh = kind.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The kinds show while the pointer is over the button.
    pyatspi.Registry.generateMouseEvent(kx + kw // 2, ky + kh // 2, "abs")
    e2e.click(chat.named(demo, "Voice messages"))
    bar = e2e.wait_for("the shared voice messages",
                       lambda: e2e.look_for_matching(demo, lambda a: a.name == "VOICE MESSAGES" and e2e.showing(a)))

    # The newest voice message (8 seconds) first under its date, played with the audio bar: its
    # row is the first below the date's.
    bx, by, bw, bh = bar.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    e2e.click_at(bx + 150, by + bh + 89, owner=demo.pid)
    e2e.find(demo, "push button", "Next")
    e2e.wait_for("the newest voice message playing", lambda: bar_time(demo, r"00:0[1-7] / 00:08"), timeout=20,
                 step=0.02)
    e2e.census(demo, "the audio bar")
    e2e.press(demo, "push button", "Next")
    e2e.wait_for("the older voice message playing next", lambda: bar_time(demo, r"00:0[1-4] / 00:05"), timeout=20,
                 step=0.02)
    close_audio_bar(demo)


def profile_photo_from_the_camera(demo):
    """The settings page's "Set Photo" asks where the photo comes from; "Take photo" opens the
    camera, whose picture comes to the photo dialog to be set, here cancelled."""
    account.open_settings_row(demo, "Set Photo")
    e2e.wait_for("the photo's source", lambda: e2e.look_for_matching(
        demo, lambda a: (a.name or "").upper() == "SELECT FILE" and e2e.showing(a)))
    e2e.census(demo, "the photo's source")
    account.answer(demo, "Take photo")
    e2e.wait_for("the camera's picture", lambda: where_in_window(demo, CAMERA_COLOUR, least=2000), timeout=60)
    account.answer(demo, "Take Photo")
    e2e.wait_for("the photo to set", lambda: e2e.look_for_matching(
        demo, lambda a: a.getRoleName() == "push button" and (a.name or "").upper() == "SET" and e2e.showing(a)))
    account.answer(demo, "Cancel")
    account.open_page(demo, "Chats")


def photo_from_the_camera(demo, colleague):
    chat.open_chat(demo, chat.COLLEAGUE)
    attach(demo, "Take Photo")
    e2e.wait_for("the camera's picture", lambda: where_in_window(demo, CAMERA_COLOUR, least=2000), timeout=60)
    e2e.census(demo, "the camera dialog")
    press_either(demo, "TAKE PHOTO", "Take Photo")
    press_either(demo, "SEND", "Send")
    e2e.wait_for("the camera's photo in the colleague's chat",
                 lambda: where_in_window(colleague, CAMERA_COLOUR, least=2000), timeout=60)


def looking_at_what_was_shared(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    song_with_its_cover(demo, colleague)
    gallery_in_order(demo, colleague)
    gif_in_the_preview(demo, colleague)
    # After the gallery and the GIF, whose previews count the chat's pictures.
    song_alone_in_mp4(demo, colleague)
    camcorder_clip(demo, colleague)
    archive_of_songs(demo, colleague)
    the_nurses_media(demo)
    profile_photo_from_the_camera(demo)
    photo_from_the_camera(demo, colleague)


def main():
    # OpenAL Soft's device that mixes and discards: the voice messages play without a sound card.
    os.environ["ALSOFT_DRIVERS"] = "null"
    os.environ["PATH"] = file_opener() + os.pathsep + os.environ.get("PATH", "")
    e2e.main([looking_at_what_was_shared], clients=2, devices=calls.DEVICES)


if __name__ == "__main__":
    main()
