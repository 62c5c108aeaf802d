"""A business profile from two programs on one back end: the demo user upgrades the account to a
business through Settings' "Upgrade to Business" (the category picked in the chooser), enters the
opening hours and adds two photos; the colleague finds the business through the business search
by its category and opens its profile, which shows the same hours and both photos."""

import os
import subprocess

import pyatspi

import account
import chat
import e2e

BUSINESS = "Harbour Clinic"
CATEGORY = "Education"
HOURS = "09:00 - 18:00"
DAYS = ("Monday", "Thursday")
# Each photo of one colour, found again on the colleague's screen by it.
PHOTO_COLOURS = ((30, 144, 255), (255, 140, 0))


def text_of(accessible):
    """The control's text, or its name where it offers no text."""
    try:
        text = accessible.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return accessible.name or ""


def press_named(program, name):
    """Presses the showing control with the name, whose text a dialog may show in capitals."""
    control = e2e.wait_for("the control %r" % name, lambda: e2e.look_for_matching(
        program, lambda a: (a.name or "").upper() == name.upper() and e2e.showing(a)
        and a.getRoleName() in ("push button", "check box", "toggle button", "radio button", "page tab")))
    e2e.press(program, control.getRoleName(), control.name)


def pick_category(program, field):
    """Opens the chooser from the field and clicks the category's row, again should the first
    click come while the chooser was still fading in."""
    e2e.click(field)
    e2e.find(program, "dialog", "Business Specializations")
    e2e.census(program, "the business categories")
    for _ in range(3):
        e2e.click(e2e.find(program, "list item", CATEGORY))
        try:
            e2e.wait_for("the chooser gone",
                         lambda: e2e.look_for(program, "dialog", "Business Specializations") is None, 5)
            return
        except e2e.Failure:
            continue
    raise e2e.Failure("the category %r not picked" % CATEGORY)


def replace_text(field, text):
    """Empties the field from its end and types the text."""
    e2e.type_into(field, "")
    pyatspi.Registry.generateKeyboardEvent(0xff57, None, pyatspi.KEY_SYM)
    for _ in range(field.queryText().characterCount):
        pyatspi.Registry.generateKeyboardEvent(0xff08, None, pyatspi.KEY_SYM)
    e2e.wait_for("the field emptied", lambda: field.queryText().characterCount == 0)
    pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)


def upgrades(program):
    """The form starts from the account's earlier business profile: its name is replaced, its
    description and address kept."""
    account.open_settings_row(program, "Upgrade to Business")
    press_named(program, "Upgrade")
    replace_text(e2e.find(program, "text", "Name"), BUSINESS)
    e2e.census(program, "the business upgrade")
    pick_category(program, e2e.find(program, "text", "Specialization"))
    e2e.wait_for("the category taken", lambda: CATEGORY in e2e.find(program, "text", "Specialization").queryText()
                 .getText(0, -1))
    e2e.type_into(e2e.find(program, "text", "Tags"), "evening")
    e2e.press(program, "push button", "Add tag")
    press_named(program, "Save")
    e2e.wait_for("the upgrade taken", lambda: e2e.look_for(program, "text", "Specialization") is None)


def enters_hours(program):
    account.open_settings_row(program, "Business Profile")
    press_named(program, "Business Hours")
    press_named(program, "Add another opening time")
    e2e.census(program, "the business hours")
    for day in DAYS:
        press_named(program, day)
    press_named(program, "Save")
    e2e.wait_for("the hours shown", lambda: e2e.shows_text(program, HOURS))


def adds_photos(program):
    from PIL import Image
    paths = []
    for index, colour in enumerate(PHOTO_COLOURS):
        path = os.path.join(program.folder, "photo%d.png" % index)
        Image.new("RGB", (320, 240), colour).save(path)
        paths.append(path)
    press_named(program, "Photos")
    # The file dialog runs inside the button's press: a click of the pointer, not an action the
    # bus would wait for.
    e2e.click(e2e.wait_for("the add button", lambda: e2e.look_for_matching(
        program, lambda a: (a.name or "").upper() == "ADD PHOTOS" and e2e.showing(a))))
    e2e.type_into(e2e.find(program, "text", "File name:"), " ".join('"%s"' % path for path in paths))
    e2e.key("Return")
    for colour in PHOTO_COLOURS:
        chat.sees_colour(program, "the photo %r in the gallery" % (colour,), colour)


def finds_the_business(program):
    e2e.type_into(e2e.find(program, "text", "Search"), BUSINESS.split()[0])
    press_named(program, "Business")
    press_named(program, "Advanced Search")
    e2e.census(program, "the business search")
    pick_category(program, e2e.find(program, "text", "Specialization"))
    # The filtered search lists the business anew: a click on the row it replaces is clicked again.
    for _ in range(3):
        e2e.click(e2e.find(program, "list item", BUSINESS))
        try:
            e2e.wait_for("the profile's hours", lambda: e2e.shows_text(program, HOURS), 10)
            break
        except e2e.Failure:
            continue
    else:
        raise e2e.Failure("the profile of %r did not open" % BUSINESS)
    # One line a day of the week, the two days given open.
    hours = e2e.wait_for("the hours' lines", lambda: e2e.look_for_showing(
        program, lambda a: HOURS in text_of(a)))
    lines = text_of(hours).split("\n")
    if lines.count(HOURS) != len(DAYS):
        raise e2e.Failure("the hours read %r" % lines)
    # The photos stand below the fold of the profile: the wheel over its shown part scrolls it.
    title = e2e.wait_for("the profile's name", lambda: e2e.look_for_showing(
        program, lambda a: a.name == BUSINESS and a.getRoleName() != "list item"))
    x, y, w, h = title.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", "10", "5"],
                   check=True, timeout=30)
    for colour in PHOTO_COLOURS:
        chat.sees_colour(program, "the photo %r in the profile" % (colour,), colour)


def a_business_is_found(back_end, demo, colleague):
    chat.sign_in_demo_user(back_end, demo)
    chat.sign_in_colleague(back_end, colleague)
    upgrades(demo)
    enters_hours(demo)
    adds_photos(demo)
    e2e.census(demo, "the business profile")
    finds_the_business(colleague)
    e2e.census(colleague, "the found business's profile")


def main():
    e2e.main([a_business_is_found], clients=2)


if __name__ == "__main__":
    main()
