/*
 * Drives the business profile windows through real clicks, keys and wheel events, and checks both
 * what they display and what reaches the test back end. A single BusinessRig serves the whole run:
 * it starts once, is reset before each test, and has its windows closed after it. A typical test
 * puts a profile in the rig's store, loads it into the client's model, opens a dialog and lets the
 * animation clock settle before reading it. Saving tests take a mark before the click, wait for
 * the request counted from that mark, then compare the store's profile or the message box.
 */
#include "../animationclock.h"
#include "../widgetfixture.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvbusinessprofile.h"
#include "businessrig.h"
#include "gui/business/businessavailabilitydialog.h"
#include "gui/business/businesshourseditdialog.h"
#include "gui/business/businesshoursinput.h"
#include "gui/business/businessprivacydialog.h"
#include "gui/business/businessprofiledialog.h"
#include "gui/business/businessprofileeditdialog.h"
#include "gui/business/businessprofilephotoseditdialog.h"
#include "gui/business/timeedit.h"
#include "gui/business/timeintervalinput.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/pages/settingspage.h"
#include "gui/screens/pages/settingspagecontent.h"
#include "gui/screens/programregistrations.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/textbutton.h"
#include "gui/widgets/tiles/photogallery.h"
#include "tests/base/support/photodecodes.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Clicks the middle of the widget, given in the widget's own coordinates, so the caller needs no
// window position.
void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Builds one opening range as the back end holds it. The times go in unchanged, so callers pass
// UTC. Days are passed as type ids; Monday's and Wednesday's are turned into objects, and another
// id adds no day.
tl::Ptr<tl::business::TL_businessScheduleItem> scheduleItem(QTime from, QTime to, const QList<quint32>& days)
{
    // Seconds are set to zero, so a range is exact to the minute.
    const auto time = [](QTime t) {
        auto value = tl::Ptr<tl::TL_time>::create();
        value->hours = t.hour();
        value->minutes = t.minute();
        value->seconds = 0;
        return value;
    };
    auto interval = tl::Ptr<tl::TL_timeInterval>::create();
    interval->from = time(from);
    interval->to = time(to);
    auto item = tl::Ptr<tl::business::TL_businessScheduleItem>::create();
    item->interval = interval;
    for (const quint32 day : days) {
        if (day == tl::TL_dayOfWeekMonday::TypeId) {
            item->repeatOn.append(tl::Ptr<tl::TL_dayOfWeekMonday>::create());
        } else if (day == tl::TL_dayOfWeekWednesday::TypeId) {
            item->repeatOn.append(tl::Ptr<tl::TL_dayOfWeekWednesday>::create());
        }
    }
    return item;
}

// A tall picture of the size in three bands: red above, green in a thin middle (the eighth of its
// height from 46 %), blue below; with a colour table, so that a large one is small to hold.
QByteArray bandedPicture(QSize size = QSize(100, 400))
{
    // One byte per pixel, an index into the colour table. A 2000 x 8000 picture takes 16 MB this
    // way, against 64 MB at four bytes per pixel.
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < size.height(); ++y) {
        // For a height of 400 the limits are 184 and 216: rows 0 to 183 get index 0, rows 184 to
        // 215 get 1, and the rest get 2.
        const int band = y < size.height() * 46 / 100 ? 0 : y < size.height() * 54 / 100 ? 1 : 2;
        // Filling a row with one byte value works because each byte is a whole pixel. The width is
        // used, not the line's stride, so alignment padding at the end of a row is left alone.
        memset(image.scanLine(y), band, size_t(size.width()));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Wraps the encoded picture in a photo whose single size carries the bytes inside it, next to its
// location. The size passed in must be that of the encoded picture, since it is stated separately
// from the bytes.
tl::Ptr<tl::TL_photo> photoWith(const QByteArray& bytes, QSize size, qint64 id)
{
    auto location = tl::Ptr<tl::TL_fileLocation>::create();
    auto cached = tl::Ptr<tl::TL_photoSizeCached>::create();
    cached->type = QStringLiteral("x");
    cached->location = location;
    cached->width = size.width();
    cached->height = size.height();
    cached->bytes = tl::core::TLstring::fromBytes(bytes);
    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = id;
    photo->caption = QString();
    photo->geo = tl::Ptr<tl::TL_geoPointEmpty>::create();
    photo->sizes.append(cached);
    return photo;
}

} // namespace

// The business profile dialog and the owner's editors it opens, against the back end's
// business profiles: what they show, what they send, and the failures that keep them open.
class TestBusinessProfileDialog : public QObject
{
    Q_OBJECT

private slots:
    // The zone string follows POSIX, where the sign is reversed: -3 means three hours ahead of
    // UTC, and without a summer rule the offset stays fixed. It is set before the rig starts. If a
    // check fails here, Qt Test runs none of the test functions.
    void initTestCase()
    {
        // The ranges are UTC times of day; this zone is three hours ahead all year.
        qputenv("TZ", "XST-3");
        widgetfixture::loadStyle();
        installProgramRegistrations();
        QVERIFY(m_rig.start());
    }

    // Runs before every test function and every data row, so no row sees the profiles or windows
    // of the one before. A failed reset skips that test.
    void init()
    {
        QVERIFY(m_rig.reset());
        UiFacade::instance()->mainWindow()->show();
    }

    void cleanup() { m_rig.closeWindows(); }
    void cleanupTestCase() { m_rig.stop(); }

    void anotherUsersProfileIsReadOnly_data()
    {
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QString>("shown");
        // The two rows differ in whether the category id has a name to show. Without one the row
        // is hidden, and the layout checks below expect the description to take its place.
        QTest::newRow("listed category") << qint64(2) << QStringLiteral("Dentistry");
        QTest::newRow("unlisted category") << qint64(99) << QString();
    }

    void anotherUsersProfileIsReadOnly()
    {
        QFETCH(qint64, category);
        QFETCH(QString, shown);
        AnimationClock clock;
        auto profile =
            BusinessRig::profile(QStringLiteral("Hill Practice"), category, QStringLiteral("2 Elm Road"));
        // The items are appended before the profile goes into the store and is loaded, so the
        // client receives them with the rest of the profile.
        profile->schedule->asBusinessSchedule()->items.append(
            scheduleItem(QTime(6, 0), QTime(9, 0), {tl::TL_dayOfWeekMonday::TypeId}));
        profile->schedule->asBusinessSchedule()->items.append(
            scheduleItem(QTime(10, 0), QTime(14, 0), {tl::TL_dayOfWeekMonday::TypeId}));
        m_rig.store->add(BusinessRig::OtherId, profile);
        base::CVUser* other = m_rig.rig.active()->model()->user(BusinessRig::OtherId);
        QVERIFY(m_rig.load(other));
        UiFacade::instance()->showBusinessProfile(other);
        clock.settle();
        auto* dialog = BusinessRig::shown<BusinessProfileDialog>();
        QVERIFY(dialog != nullptr);
        BusinessProfileDialog::Content* content = dialog->content();
        QCOMPARE(content->nameButton()->text(), QStringLiteral("Hill Practice"));
        QVERIFY(!content->nameButton()->isActive());
        QCOMPARE(content->addressLine()->text(), QStringLiteral("2 Elm Road"));
        // Visibility is asked relative to the content, which gives the row's own hidden state
        // whatever the windows around it are doing.
        QCOMPARE(content->categoryRow()->isVisibleTo(content), !shown.isEmpty());
        QCOMPARE(content->categoryRow()->text(), shown);
        // The buttons are of different classes, so the list type is spelled out to convert each
        // one to QWidget*. Every control that changes a profile must be hidden from another user.
        for (QWidget* own : std::initializer_list<QWidget*>{
                 content->avatarPhotoButton(), content->coverPhotoButton(), content->editProfileButton(),
                 content->photosButton(), content->privacyButton(), content->availabilityEditButton(),
                 content->hoursEditButton()}) {
            QVERIFY(!own->isVisibleTo(content));
        }
        // The band follows the address at once; the first row follows the band.
        QCOMPARE(content->infoBandTop(), content->addressLine()->geometry().bottom() + 1 + 8 + 16);
        // The topmost row depends on the category: with id 99 the category row is hidden and the
        // description moves up into its position.
        const Label* first = shown.isEmpty() ? content->descriptionRow() : content->categoryRow();
        QCOMPARE(first->y(), content->infoBandTop() + 24);
        // Monday's two ranges take two lines in both columns, in the zone's time.
        const QStringList days = content->dayNames()->text().split(QLatin1Char('\n'));
        // Names and hours are two labels with one line per entry, so a line number in one column
        // addresses the same entry in the other.
        const QStringList hours = content->hours()->text().split(QLatin1Char('\n'));
        // Qt counts Monday as day 1. The name comes from the default locale, so the lookup does
        // not depend on the language the test runs in.
        const int monday = int(days.indexOf(QLocale().dayName(1, QLocale::ShortFormat)));
        // Guards the lookups below: indexOf gives -1 for a missing name, and they would then
        // compare the wrong lines.
        QVERIFY(monday >= 0);
        // A second range on the same day leaves its name line empty, which keeps the two columns
        // aligned.
        QCOMPARE(days.value(monday + 1), QString());
        // Stored as 06:00 to 09:00 UTC, shown three hours later; the 10:00 to 14:00 range likewise
        // becomes 13:00 to 17:00.
        QCOMPARE(hours.value(monday), QStringLiteral("09:00 - 12:00"));
        QCOMPARE(hours.value(monday + 1), QStringLiteral("13:00 - 17:00"));
        // The schedule names Monday alone, so the remaining days have no range to show.
        QVERIFY(hours.contains(QStringLiteral("CLOSED")));
        // Another user's availability is the server's of this moment.
        QTRY_COMPARE(content->availabilityRow()->text(), QStringLiteral("Available"));
    }

    // A dialog taller than the window scrolls under the wheel, wherever the pointer is on it:
    // another user's profile with a long description, ten opening times, the profile editor.
    void tallDialogsScrollWithTheWheel_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("profile") << "profile";
        QTest::newRow("hours") << "hours";
        QTest::newRow("editor") << "editor";
    }

    void tallDialogsScrollWithTheWheel()
    {
        QFETCH(QString, kind);
        AnimationClock clock;
        // A window 500 high is low enough for each of the three dialogs to overflow it.
        UiFacade::instance()->mainWindow()->resize(1000, 500);
        auto profile = BusinessRig::profile(QStringLiteral("Hill Practice"), 1, QStringLiteral("2 Elm Road"));
        QStringList lines;
        for (int line = 1; line <= 40; ++line) {
            lines.append(QStringLiteral("Line %1").arg(line));
        }
        profile->info->asBusinessInfo()->description = lines.join(QLatin1Char('\n'));
        m_rig.store->add(BusinessRig::OtherId, profile);
        Dialog* dialog = nullptr;
        // The widget the pointer is placed over. It is a control or the content inside the dialog,
        // so the wheel event has to travel up to the part that scrolls.
        QWidget* under = nullptr;
        if (kind == QLatin1String("profile")) {
            base::CVUser* other = m_rig.rig.active()->model()->user(BusinessRig::OtherId);
            QVERIFY(m_rig.load(other));
            // The facade creates this dialog itself, so it has to be looked up afterwards. The
            // other two kinds are created here and still need showing.
            UiFacade::instance()->showBusinessProfile(other);
            clock.settle();
            auto* shown = BusinessRig::shown<BusinessProfileDialog>();
            QVERIFY(shown != nullptr);
            dialog = shown;
            under = shown->content()->nameButton();
        } else if (kind == QLatin1String("hours")) {
            auto* hours = new BusinessHoursEditDialog(m_rig.self());
            for (int i = 0; i < 10; ++i) {
                // Ten half-hour ranges on Monday, 00:00 to 00:30 up to 09:00 to 09:30, none
                // overlapping. Ten is also as many as the add button allows.
                hours->content()->addInput(base::TimeInterval::make(QTime(i, 0), QTime(i, 30), true), {1});
            }
            dialog = hours;
            under = hours->content()->inputs().first();
        } else {
            m_rig.account()->setBusinessProfileActive(true);
            auto* editor = new BusinessProfileEditDialog(m_rig.account());
            dialog = editor;
            under = editor->content();
        }
        // The profile dialog is already on screen at this point; showing it a second time is
        // avoided.
        if (BusinessRig::shownDialog() != dialog) {
            UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
            clock.settle();
        }
        // Without this the test would prove nothing: a dialog that fits has nowhere to scroll. The
        // position must also start at 0, so that a later value above 0 can come from the wheel.
        QVERIFY(dialog->contentHeight() > dialog->height());
        QCOMPARE(dialog->scrollPosition(), 0);
        // The window system's wheel, which goes up from the control under the pointer.
        QWidget* window = under->window();
        // At most 10 pixels below the widget's top. The middle of a content taller than the
        // 500-pixel window would lie outside it, and the event would miss the dialog.
        const QPoint at = under->mapTo(window, QPoint(under->width() / 2, qMin(under->height() / 2, 10)));
        // An angle of -120 is one standard wheel notch towards the user, which scrolls down. The
        // pixel delta is left empty, as with an ordinary mouse.
        QWindowSystemInterface::handleWheelEvent(window->windowHandle(), at, window->mapToGlobal(at),
                                                 QPoint(), QPoint(0, -120));
        // Retried while events are processed, because neither the delivery of the event nor the
        // scrolling has to be finished when the call returns.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->scrollPosition() > 0, ApiRig::WaitMs);
    }

    // The cover shows the picture's middle at its own proportions, asked for at most at the width
    // it is shown at: a picture far larger than the dialog is not kept at its own size, which
    // would pass the photos' budget and have them all dropped after the paint.
    void theCoverKeepsThePictureProportions_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QSize>("shown");
        // The small picture is expected to stay at 100 x 400 although the dialog is 500 wide: it
        // is not kept enlarged.
        QTest::newRow("small") << qint64(501) << QSize(100, 400) << QSize(100, 400) << QSize(100, 400);
        // Decoded at 640 wide and then kept at the dialog's 500, with the height four times the
        // width both times.
        QTest::newRow("far larger") << qint64(502) << QSize(2000, 8000) << QSize(640, 2560)
                                    << QSize(500, 2000);
    }

    void theCoverKeepsThePictureProportions()
    {
        QFETCH(qint64, id);
        QFETCH(QSize, size);
        QFETCH(QSize, decoded);
        QFETCH(QSize, shown);
        AnimationClock clock;
        auto profile = BusinessRig::profile(QStringLiteral("Hill Practice"), 1, QStringLiteral("2 Elm Road"));
        profile->photo = photoWith(bandedPicture(size), size, id);
        m_rig.store->add(BusinessRig::OtherId, profile);
        base::CVUser* other = m_rig.rig.active()->model()->user(BusinessRig::OtherId);
        QVERIFY(m_rig.load(other));
        // The count is shared by all photos, so earlier rows may have added to it. The test
        // compares the growth from here on, and therefore reads it before the dialog exists.
        const qint64 before = base::AbstractPhoto::decodedBytes();
        BusinessProfileDialog dialog(other);
        // The dialog is not shown, so nothing lays it out. Both it and its content get their size
        // by hand, before updateContent, since the expected cover size follows from the width of
        // 500.
        dialog.resize(500, 700);
        dialog.content()->resize(500, 700);
        dialog.content()->updateContent();
        // The received cover shows once decoded away from this thread.
        widgetfixture::render(*dialog.content());
        // The first render asks for the picture and its image is dropped; the second, made after
        // the decoding has ended, is the one examined.
        waitForPhotoDecodes();
        const QImage picture = widgetfixture::render(*dialog.content());
        // The band shows the picture's middle at its own proportions: green only.
        for (const int y : {10, 80, 150}) {
            // At a width of 500 the 1:4 picture is 2000 high and its green part covers rows 920 to
            // 1080, 160 in all. Rows near the top, middle and bottom of the cover are green only
            // if exactly the centre is shown and nothing is squeezed: red would mean too high,
            // blue too low. The message names the row and the colour found.
            QVERIFY2(widgetfixture::near(picture.pixelColor(60, y), Qt::green, 40),
                     qPrintable(QStringLiteral("%1: %2").arg(y).arg(picture.pixelColor(60, y).name())));
        }
        // Four bytes per pixel, widened to 64 bits before multiplying. The far larger picture
        // should add 640 x 2560 x 4 + 500 x 2000 x 4 = 10,553,600 bytes, where its full size alone
        // would take 64,000,000.
        const auto pixels = [](QSize of) { return qint64(of.width()) * of.height() * 4; };
        QCOMPARE(base::AbstractPhoto::decodedBytes() - before, pixels(decoded) + pixels(shown));
    }

    void theOwnProfileOpensItsEditors()
    {
        AnimationClock clock;
        m_rig.store->add(BusinessRig::SelfId,
                         BusinessRig::profile(QStringLiteral("Dana's"), 1, QStringLiteral("Main")));
        // The account's flag is set apart from the profile in the store, before the dialog is
        // opened.
        m_rig.account()->setBusinessProfileActive(true);
        QVERIFY(m_rig.load(m_rig.self()));
        UiFacade::instance()->showBusinessProfile(m_rig.self());
        clock.settle();
        auto* dialog = BusinessRig::shown<BusinessProfileDialog>();
        QVERIFY(dialog != nullptr);
        BusinessProfileDialog::Content* content = dialog->content();
        QVERIFY(content->nameButton()->isActive());
        // Pairs each edit button with the class it must open. Comparing meta objects demands
        // exactly that class, so a subclass or another dialog would fail.
        const QList<QPair<IconButton*, const QMetaObject*>> buttons{
            {content->editProfileButton(), &BusinessProfileEditDialog::staticMetaObject},
            {content->photosButton(), &BusinessProfilePhotosEditDialog::staticMetaObject},
            {content->privacyButton(), &BusinessPrivacyDialog::staticMetaObject},
            {content->availabilityEditButton(), &BusinessAvailabilityDialog::staticMetaObject},
            {content->hoursEditButton(), &BusinessHoursEditDialog::staticMetaObject},
        };
        for (const auto& [button, kind] : buttons) {
            QVERIFY(button->isVisibleTo(content));
            click(button);
            clock.settle();
            Dialog* opened = BusinessRig::shownDialog();
            QVERIFY2(opened != nullptr && opened->metaObject() == kind, kind->className());
            // Each editor is closed without saving before the next button is clicked; otherwise
            // the following check could find the previous editor on top.
            opened->finish();
            clock.settle();
        }
        QCOMPARE(content->availabilityRow()->text(), base::CVBusinessAvailability(1).text());
    }

    void settingsOpenTheOwnProfile()
    {
        AnimationClock clock;
        m_rig.store->add(BusinessRig::SelfId,
                         BusinessRig::profile(QStringLiteral("Dana's"), 1, QStringLiteral("Main")));
        m_rig.account()->setBusinessProfileActive(true);
        QVERIFY(m_rig.load(m_rig.self()));
        // The page is declared after the screen that is its parent, so it is destroyed first and
        // removes itself from the parent. In the opposite order the screen would delete an object
        // living on the stack.
        MainScreen screen(nullptr, m_rig.rig.active());
        screen.show();
        PageSettings page(&screen);
        page.resize(1000, 700);
        page.show();
        // Called once the account's business profile is active, before the entry is looked for and
        // its visibility checked.
        page.content()->updateAccountType();
        IconButton* entry = nullptr;
        // The entry is found by its exact displayed text, so a change to that text makes the null
        // check below fail.
        for (IconButton* button : page.content()->findChildren<IconButton*>()) {
            if (button->displayedText() == QStringLiteral("Business Profile")) {
                entry = button;
            }
        }
        QVERIFY(entry != nullptr);
        QVERIFY(entry->isVisible());
        click(entry);
        clock.settle();
        QVERIFY(BusinessRig::shown<BusinessProfileDialog>() != nullptr);
    }

    void hoursAddUpToTen()
    {
        BusinessHoursEditDialog dialog(m_rig.self());
        BusinessHoursEditDialog::Content* content = dialog.content();
        // The button must be active before each of the ten clicks and inactive after the last. The
        // eleventh click then has to leave the count at 10, and deleting one range has to make
        // room again.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(content->addButton()->isActive());
            click(content->addButton());
        }
        QCOMPARE(content->inputs().size(), 10);
        QVERIFY(!content->addButton()->isActive());
        click(content->addButton());
        QCOMPARE(content->inputs().size(), 10);
        click(content->inputs().first()->intervalInput()->deleteButton());
        QCOMPARE(content->inputs().size(), 9);
        QVERIFY(content->addButton()->isActive());
    }

    void hoursAreSavedInUtcWithTheirDays()
    {
        AnimationClock clock;
        m_rig.store->add(BusinessRig::SelfId,
                         BusinessRig::profile(QStringLiteral("Dana's"), 1, QStringLiteral("Main")));
        auto* dialog = new BusinessHoursEditDialog(m_rig.self());
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        BusinessHoursEditDialog::Content* content = dialog->content();
        // Days count from 1 for Monday, so this range is open on Monday and Wednesday.
        BusinessHoursInput* days =
            content->addInput(base::TimeInterval::make(QTime(9, 0), QTime(18, 0), true), {1, 3});
        BusinessHoursInput* night =
            content->addInput(base::TimeInterval::make(QTime(22, 0), QTime(2, 0), true), {5});
        // A range without any day does not block saving, but it must be left out: three inputs are
        // added and two items are expected in the store.
        content->addInput(base::TimeInterval::make(QTime(8, 0), QTime(9, 0), true), {});
        QCOMPARE(days->checkedDays(), (QList<int>{1, 3}));
        QCOMPARE(night->intervalInput()->startEdit()->time(), QTime(22, 0));
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        // Taken before the click, so that the wait below counts requests from here on and cannot
        // be satisfied by an earlier one.
        const int mark = m_rig.rig.mark();
        // The dialog deletes itself after a successful save, and a plain pointer would dangle. The
        // guarded one turns null, which is how the test sees that it closed.
        QPointer<BusinessHoursEditDialog> watched(dialog);
        click(dialog->holder()->acceptButton());
        QVERIFY(m_rig.rig.waitFor(tl::business::TLPEditBusinessSchedule::TypeId, 1, mark));
        QVERIFY(m_rig.rig.fence());
        clock.settle();
        QVERIFY(watched.isNull());
        const auto& items = m_rig.store->profile(BusinessRig::SelfId)->schedule->asBusinessSchedule()->items;
        QCOMPARE(items.size(), 2);
        const auto hourOf = [](const tl::Ptr<tl::TLTime>& time) { return time->asTime()->hours.value; };
        const tl::TL_timeInterval* first = items[0]->asBusinessScheduleItem()->interval->asTimeInterval();
        // 09:00 to 18:00 local time, less three hours.
        QCOMPARE(hourOf(first->from), 6);
        QCOMPARE(hourOf(first->to), 15);
        QCOMPARE(items[0]->asBusinessScheduleItem()->repeatOn.size(), 2);
        // An end before the start is sent as it stands.
        const tl::TL_timeInterval* second = items[1]->asBusinessScheduleItem()->interval->asTimeInterval();
        // 22:00 becomes 19:00, and 02:00 goes back past midnight to 23:00.
        QCOMPARE(hourOf(second->from), 19);
        QCOMPARE(hourOf(second->to), 23);
    }

    void overlappingHoursAreRefused()
    {
        BusinessHoursEditDialog dialog(m_rig.self());
        BusinessHoursEditDialog::Content* content = dialog.content();
        BusinessHoursInput* morning =
            content->addInput(base::TimeInterval::make(QTime(9, 0), QTime(13, 0), true), {1, 2});
        BusinessHoursInput* noon =
            content->addInput(base::TimeInterval::make(QTime(12, 0), QTime(15, 0), true), {2});
        // Both ranges hold on day 2 and share 12:00 to 13:00. Moving the second to day 3 leaves no
        // common day, so the same times are then accepted.
        QVERIFY(!dialog.validate());
        noon->setDays({3});
        QVERIFY(dialog.validate());
        // Day 1 is shared again, but the second range now starts at 13:00, just where the first
        // ends. Touching ranges do not count as overlapping.
        noon->setDays({1});
        noon->intervalInput()->startEdit()->setTime(QTime(13, 0));
        QVERIFY(dialog.validate());
        // A range that ends the next day covers the evening of its own.
        morning->intervalInput()->startEdit()->setTime(QTime(20, 0));
        morning->intervalInput()->endEdit()->setTime(QTime(2, 0));
        // The first range now runs from 20:00 to 02:00, and the second still from 13:00 to 15:00
        // on day 1, so they are clear of each other. Moved to 21:00 to 22:00, the second falls
        // inside the part before midnight and is refused.
        QVERIFY(dialog.validate());
        noon->intervalInput()->startEdit()->setTime(QTime(21, 0));
        noon->intervalInput()->endEdit()->setTime(QTime(22, 0));
        QVERIFY(!dialog.validate());
    }

    void refusedSavesKeepTheirDialogs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("hours") << "hours";
        QTest::newRow("availability") << "availability";
        QTest::newRow("privacy") << "privacy";
    }

    void refusedSavesKeepTheirDialogs()
    {
        QFETCH(QString, kind);
        AnimationClock clock;
        // A profile the client knows while the back end has it switched off: every change is refused.
        auto profile = BusinessRig::profile(QStringLiteral("Dana's"), 1, QStringLiteral("Main"));
        m_rig.store->add(BusinessRig::SelfId, profile);
        QVERIFY(m_rig.load(m_rig.self()));
        // The order matters: the client has already loaded the active profile, while the store
        // holds this same object, so the change takes effect on the back end alone. Set before the
        // load, the client would know of it too.
        profile->status = tl::Ptr<tl::business::TL_businessProfileStatusInactive>::create();
        Dialog* dialog = nullptr;
        if (kind == QLatin1String("hours")) {
            auto* hours = new BusinessHoursEditDialog(m_rig.self());
            // One valid range, so that the dialog's own checks let the save through and the
            // refusal comes from the back end.
            hours->content()->addInput(base::TimeInterval::make(QTime(9, 0), QTime(18, 0), true), {1});
            dialog = hours;
        } else if (kind == QLatin1String("availability")) {
            dialog = new BusinessAvailabilityDialog();
        } else {
            dialog = new BusinessPrivacyDialog(m_rig.self());
        }
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        const int mark = m_rig.rig.mark();
        click(dialog->holder()->acceptButton());
        // Each kind saves with its own request; the privacy dialog uses the one that edits the
        // profile's info.
        QVERIFY(m_rig.rig.waitFor(
            kind == QLatin1String("hours")          ? tl::business::TLPEditBusinessSchedule::TypeId
            : kind == QLatin1String("availability") ? tl::business::TLPSetBusinessAvailability::TypeId
                                                    : tl::business::TLPEditBusinessInfo::TypeId,
            1, mark));
        // The dialog must accept input again after the refusal, so that the user can retry or
        // close it.
        QTRY_VERIFY(dialog->isEnabled());
        clock.settle();
        auto* box = BusinessRig::shown<MessageBox>();
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("Error happened"));
        // The message box lies over the dialog and has to go first; the last check then finds the
        // same dialog still open beneath it.
        box->finish();
        clock.settle();
        QVERIFY(BusinessRig::shownDialog() == dialog);
    }

    // The back end refuses the deletion, or fails it because its answer cannot be written: the
    // error shows and the connection carries the next request.
    void aRefusedPhotoDeletionIsTold_data()
    {
        QTest::addColumn<bool>("unwritable");
        QTest::newRow("a photo the gallery no longer holds") << false;
        QTest::newRow("an answer without its fields") << true;
    }

    void aRefusedPhotoDeletionIsTold()
    {
        QFETCH(bool, unwritable);
        AnimationClock clock;
        m_rig.store->add(BusinessRig::SelfId,
                         BusinessRig::profile(QStringLiteral("Dana's"), 1, QStringLiteral("Main")));
        if (unwritable) {
            // Replaces the answer to the deletion with a photo whose fields were not filled in,
            // which the server cannot write out.
            m_rig.rig.fixtures->answer(tl::business::TLPDelBusinessProfileGalleryPhoto::TypeId,
                                       tl::Ptr<tl::TL_photo>::create());
        }
        // Both spies start after the client has connected. A later count above 0 on the first
        // would mean that the connection was dropped and made anew.
        QSignalSpy connected(&m_rig.rig.server, &devserver::DevServer::clientConnected);
        QSignalSpy unwritten(&m_rig.rig.server, &devserver::DevServer::answerUnwritable);
        auto* dialog = new BusinessProfilePhotosEditDialog();
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        const int mark = m_rig.rig.mark();
        // Emits the gallery's signal directly, as if the close mark of photo 999 had been clicked.
        // No such photo was added, so the back end has nothing to delete.
        emit dialog->gallery()->itemClosed(999);
        QVERIFY(m_rig.rig.waitFor(tl::business::TLPDelBusinessProfileGalleryPhoto::TypeId, 1, mark));
        QTRY_VERIFY_WITH_TIMEOUT(BusinessRig::shown<MessageBox>() != nullptr, ApiRig::WaitMs);
        QCOMPARE(BusinessRig::shown<MessageBox>()->text(), QStringLiteral("Error happened"));
        // One request and no more: a failed deletion must not be sent again.
        QCOMPARE(m_rig.rig.arrived(tl::business::TLPDelBusinessProfileGalleryPhoto::TypeId, mark).size(), 1);
        // Still signed in on the same connection, which answers the next request.
        QVERIFY(m_rig.rig.active() != nullptr && m_rig.self() != nullptr);
        QVERIFY(m_rig.load(m_rig.self()));
        QCOMPARE(connected.size(), 0);
        QCOMPARE(unwritten.size(), unwritable ? 1 : 0);
    }

    void availabilityNeedsAChoice()
    {
        AnimationClock clock;
        auto profile = BusinessRig::profile(QStringLiteral("Dana's"), 1, QStringLiteral("Main"));
        profile->availability = tl::Ptr<tl::business::TL_businessAvailabilityBusy>::create();
        m_rig.store->add(BusinessRig::SelfId, profile);
        QVERIFY(m_rig.load(m_rig.self()));
        {
            // A dialog reads the loaded availability when it is created, and busy has id 3 in the
            // group. It lives in its own block, so it is gone before the next one opens.
            BusinessAvailabilityDialog dialog;
            QCOMPARE(dialog.group()->checkedId(), 3);
        }
        // An undefined availability checks nothing, and nothing checked saves nothing.
        profile->availability = tl::Ptr<tl::business::TL_businessAvailabilityScheduled>::create();
        base::CVBusinessAvailability undefined;
        // Written straight into the client's model, with no request to the back end.
        m_rig.self()->businessProfile()->setAvailability(undefined);
        auto* dialog = new BusinessAvailabilityDialog();
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        // -1 stands for no button checked.
        QCOMPARE(dialog->group()->checkedId(), -1);
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        const int mark = m_rig.rig.mark();
        // Return and a click on the inactive button are two separate ways to accept; neither may
        // send anything.
        QTest::keyClick(dialog->holder(), Qt::Key_Return);
        click(dialog->holder()->acceptButton());
        // An absence cannot be waited for, so the fence comes before the list of arrived requests
        // is read.
        QVERIFY(m_rig.rig.fence());
        QVERIFY(m_rig.rig.arrived(tl::business::TLPSetBusinessAvailability::TypeId, mark).isEmpty());
        click(dialog->buttons().at(1));
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        QPointer<BusinessAvailabilityDialog> watched(dialog);
        click(dialog->holder()->acceptButton());
        // The earlier mark still serves, as nothing had arrived since it was taken.
        QVERIFY(m_rig.rig.waitFor(tl::business::TLPSetBusinessAvailability::TypeId, 1, mark));
        QVERIFY(m_rig.rig.fence());
        clock.settle();
        QVERIFY(watched.isNull());
        QCOMPARE(m_rig.store->profile(BusinessRig::SelfId)->availability->typeId(),
                 tl::business::TL_businessAvailabilityUnavailable::TypeId);
    }

    void privacySendsTheInfoWithItsSwitches()
    {
        AnimationClock clock;
        m_rig.store->add(BusinessRig::SelfId,
                         BusinessRig::profile(QStringLiteral("Dana's"), 1, QStringLiteral("Main")));
        QVERIFY(m_rig.load(m_rig.self()));
        auto* dialog = new BusinessPrivacyDialog(m_rig.self());
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        // The profile starts as searchable and without scheduled calls. Clicking both flips one
        // switch off and the other on, so a save that ignored or swapped them would show.
        QVERIFY(dialog->searchable()->isChecked());
        QVERIFY(!dialog->scheduledCalls()->isChecked());
        click(dialog->searchable());
        click(dialog->scheduledCalls());
        const int mark = m_rig.rig.mark();
        click(dialog->holder()->acceptButton());
        QVERIFY(m_rig.rig.waitFor(tl::business::TLPEditBusinessInfo::TypeId, 1, mark));
        QVERIFY(m_rig.rig.fence());
        const auto* info = m_rig.store->profile(BusinessRig::SelfId)->info->asBusinessInfo();
        QVERIFY(!info->privacy->asBusinessProfilePrivacy()->searchable);
        QVERIFY(info->privacy->asBusinessProfilePrivacy()->scheduledCallsEnabled);
        // The request replaces more than the switches, so the name and the tag have to come
        // through unchanged; an info sent without them would wipe them from the profile.
        QCOMPARE(info->name.toQString(), QStringLiteral("Dana's"));
        QCOMPARE(info->tags.size(), 1);
    }

private:
    // Shared by all the tests, so what one of them leaves behind has to be undone by the reset and
    // the closing of windows around each.
    BusinessRig m_rig;
};

// Creates the application object and runs the private slots. The include after it is needed
// because a class with Q_OBJECT defined in a source file has its generated meta-object code
// compiled in that same file.
QTEST_MAIN(TestBusinessProfileDialog)
#include "tst_businessprofiledialog.moc"
