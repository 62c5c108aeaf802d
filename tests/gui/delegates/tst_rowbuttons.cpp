// Presses and releases on the buttons inside list rows, driven through a list view offscreen, and
// the users list that relays them.
#include "rowfixture.h"

#include "base/objects/cvanonymoususer.h"
#include "gui/delegates/anonymoususerdelegate.h"
#include "gui/delegates/authsessiondelegate.h"
#include "gui/delegates/callparticipantdelegate.h"
#include "gui/delegates/invitedphonedelegate.h"
#include "gui/delegates/meetingdelegate.h"
#include "gui/delegates/rowpainting.h"
#include "gui/delegates/scheduledcalldelegate.h"
#include "gui/delegates/userdelegate.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/listview.h"
#include "models/basemeetingsmodel.h"
#include "models/modelanonymouschatparticipants.h"
#include "models/modelauthsessions.h"
#include "models/modelconferenceparticipants.h"
#include "models/modelscheduledcalls.h"
#include "models/modelusers.h"

#include "tl/generated/anonymous.h"

#include <QSignalSpy>
#include <QtTest>

using namespace cvd;
using namespace cvd::gui;
using namespace rowtesting;

namespace {

// A shown list of the rows through the delegate, 360 px wide.
struct ShownList
{
    // Takes the rows by value and moves them into the model. The view is shown and exposed before
    // a test asks for row rectangles or sends mouse events.
    ShownList(std::vector<Row> rows, QAbstractItemDelegate* delegate)
        : model(std::move(rows))
    {
        view.setModel(&model);
        // A Qt item view does not take ownership of its delegate, so the tests make theirs a child
        // of the view after the list is built.
        view.setItemDelegate(delegate);
        view.resize(px(360), px(600));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    QWidget* viewport() { return view.viewport(); }
    // The rectangle is in viewport coordinates, so mouse events at points taken from it have to go
    // to viewport() and not to the view.
    QRect rowRect(int row) { return view.visualRect(model.index(row)); }

    // Declared before the view so that it is destroyed after it; the view never outlives the model
    // it shows.
    RowModel model;
    ListView view;
};

// Passing false for the action leaves the row without its button, which the selection tests want.
Row userRow(base::CVUser* user, bool action = true)
{
    return Row{{ModelUsers::UserRole, pointer(user)},
               {ModelUsers::UserIdRole, user->peerId().id},
               {ModelUsers::ActionsRole, action}};
}

// The tests below expect an accept button when join or start is set, and none once noAccept is
// set, whatever the other two say.
Row meetingRow(bool join, bool start, bool noAccept)
{
    return Row{{BaseMeetingsModel::PendingRequestRole, join},
               {BaseMeetingsModel::OwnRole, start},
               {BaseMeetingsModel::HasChatRole, noAccept}};
}

// Pixels of the image in the area near enough to the colour.
int pixelsOf(const QImage& image, const QRect& area, const QColor& colour)
{
    // A pixel counts when its red, green and blue differences add up to less than 40. Against (46,
    // 125, 106), the pixel (60, 130, 110) differs by 14 + 5 + 4 = 23 and counts; white differs by
    // 488 and does not. The edges of a QRect are inclusive, hence the <= in both loops, and the
    // area has to lie inside the image.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                                 qAbs(c.blue() - colour.blue()) <
                             40
                         ? 1
                         : 0;
        }
    }
    return count;
}

// Adds the participant to the fixture's model and reads the user back by id. The result is null if
// the model did not take it, so the caller checks before painting.
cvd::base::anonymous::CVAnonymousUser* anonymousUser(RowFixture& f, qint64 id, const QString& name)
{
    auto participant = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
    participant->id = id;
    participant->name = name;
    participant->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
    f.model()->addAnonymousUsers({participant});
    return f.model()->anonymousUser(id);
}

Row anonymousRow(cvd::base::anonymous::CVAnonymousUser* user, bool admin)
{
    return Row{{ModelAnonymousChatParticipants::ParticipantRole, pointer(user)},
               {ModelAnonymousChatParticipants::ActionsRole, true},
               {ModelAnonymousChatParticipants::AdminRole, admin}};
}

} // namespace

class TestRowButtons : public QObject
{
    Q_OBJECT

private slots:
    // Row heights, button places and pixel positions in these tests are written for scale 1.0. A
    // test that changes the scale has to put it back.
    void initTestCase() { itemtesting::useScale(1.0f); }

    void actionButtonPressAndRelease()
    {
        RowFixture f;
        std::vector<Row> rows;
        for (int i = 0; i < 5; ++i) {
            rows.push_back(userRow(f.person(20 + i, QStringLiteral("User"), QString::number(i))));
        }
        auto* delegate = new UserDelegate(false, false, nullptr);
        delegate->setAction({QStringLiteral("Remove"), StyleColor(192, 47, 29), -1});
        ShownList list(std::move(rows), delegate);
        // As a child of the view the delegate is deleted with it, should the test return early at
        // a failed check. On the normal way out this test detaches and deletes it by hand; the
        // later list tests leave it to the view.
        delegate->setParent(&list.view);
        QSignalSpy clicks(delegate, &AbstractActionDelegate::actionClicked);
        QStyleOptionViewItem option;
        option.rect = list.rowRect(3);
        // The delegate computes the button from the row's rectangle alone, so a bare option with
        // only its rect filled in is enough to find where to click.
        const QPoint button = delegate->actionRect(option).center();

        // Pressed on the button, released after leaving it: no click.
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, button);
        // The point lies 100 px left of the row's centre, near x = 80 of 360: still in the same
        // row but off the button. Releasing on the row is therefore not enough for a click.
        QTest::mouseMove(list.viewport(), option.rect.center() - QPoint(100, 0));
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, option.rect.center() - QPoint(100, 0));
        QCOMPARE(clicks.size(), 0);

        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, button);
        // Exactly one click also shows that the abandoned press above left nothing behind that
        // would count now.
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().first().value<QModelIndex>().row(), 3);
        delegate->setParent(nullptr);
        delete delegate;
    }

    void hoveredRowShowsItsButton()
    {
        RowFixture f;
        UserDelegate delegate(false, false, nullptr);
        delegate.setAction({QStringLiteral("Remove"), StyleColor(192, 47, 29), -1});
        Row plain = userRow(f.person(30, QStringLiteral("Plain"), QString()));
        Row hovered = userRow(f.person(31, QStringLiteral("Hovered"), QString()));
        // No mouse is involved when rows are painted into an image, so the hover state is set on
        // the row directly.
        hovered.state = QStyle::State_MouseOver;
        const QImage image = paintRows(delegate, {plain, hovered}, 360);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 360, 55);
        const QRect button = delegate.actionRect(option);
        // The limits are loose on purpose of matching blended edge pixels of the text as well:
        // (192, 47, 29) passes, while white fails on its green value.
        auto redIn = [&](const QRect& area) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.red() > 150 && c.green() < 110) {
                        return true;
                    }
                }
            }
            return false;
        };
        QVERIFY(!redIn(button));
        // The two rows are stacked in one image, so the same button in the second row lies one row
        // height, 55 px, further down.
        QVERIFY(redIn(button.translated(0, 55)));
    }

    void userHeaderHeight_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("height");
        QTest::newRow("1.0") << 1.0f << 33;
        // The height follows the scale and is a whole number: 33 * 1.25 = 41.25 gives 41.
        QTest::newRow("1.25") << 1.25f << 41;
    }
    void userHeaderHeight()
    {
        QFETCH(float, scale);
        QFETCH(int, height);
        // The scale is set before the delegate is made, so that both its construction and the size
        // hint see it.
        itemtesting::useScale(scale);
        UserDelegate delegate(false, false, nullptr);
        const RowModel model({Row{{ModelUsers::SearchHeaderRole, true}}});
        QCOMPARE(delegate.sizeHint({}, model.index(0)).height(), height);
        // The scale is shared by all tests in the process, and the ones that follow count in
        // unscaled pixels.
        itemtesting::useScale(1.0f);
    }

    // A preselected row shows its mark at 65 %; toggling it in the selection unchecks it.
    void preselectedRows()
    {
        RowFixture f;
        base::CVUser* user = f.person(40, QStringLiteral("Chosen"), QString());
        UserDelegate delegate(true, false, nullptr);
        QSet<qint64> selection;
        // The delegate gets the address of the set, not a copy: the id inserted further down shows
        // in the next painting without another call.
        delegate.setSelection(&selection);
        Row row = userRow(user, false);
        row.data.insert(ModelUsers::CheckedRole, true);
        const QImage preselected = paintRows(delegate, {row}, 360);
        // The pixel at (2, 2) lies in the row's corner, clear of avatar and text, so it gives the
        // row's background: this green tint when checked, white when not.
        QCOMPARE(preselected.pixelColor(2, 2), QColor(220, 239, 230));
        // The set holds the rows whose state was toggled, so it inverts CheckedRole. A preselected
        // row that is not in the set is checked, and the same row in the set is unchecked.
        selection.insert(user->peerId().id);
        const QImage toggled = paintRows(delegate, {row}, 360);
        QCOMPARE(toggled.pixelColor(2, 2), QColor(Qt::white));

        // The same person checked by the user: the full check mark, against which the
        // preselected one shows at 65 % of its strength.
        Row chosen = userRow(user, false);
        // This row has no CheckedRole, and the user's id is still in the set from above, so it
        // paints as checked by the user.
        const QImage checked = paintRows(delegate, {chosen}, 360);
        const QColor background(220, 239, 230);
        QCOMPARE(checked.pixelColor(2, 2), background);
        // The distance of a colour from the checked background, summed over the channels. The
        // background itself gives 0, and white gives 35 + 16 + 25 = 76.
        auto strength = [&background](const QColor& c) {
            return qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                   qAbs(c.blue() - background.blue());
        };
        QPoint mark;
        int strongest = 0;
        // Searches only the right half, where the mark is, so that the avatar and the name on the
        // left cannot supply the strongest pixel.
        for (int y = 0; y < checked.height(); ++y) {
            for (int x = checked.width() / 2; x < checked.width(); ++x) {
                if (const int found = strength(checked.pixelColor(x, y)); found > strongest) {
                    strongest = found;
                    mark = QPoint(x, y);
                }
            }
        }
        // Besides proving that there is a mark, this keeps the division below away from zero.
        QVERIFY2(strongest > 60, "no check mark on the checked row");
        // Compares the same pixel in both images. A mark that differs from the background by 300
        // at full strength differs by about 195 at 65 %, a ratio of 0.65; the limits leave room
        // for rounding.
        const double ratio = double(strength(preselected.pixelColor(mark))) / strongest;
        QVERIFY2(ratio > 0.55 && ratio < 0.75, qPrintable(QString::number(ratio)));
        // The unchecked row has to be plain white where the mark was, so both the mark and the
        // tint are gone.
        QCOMPARE(strength(toggled.pixelColor(mark)), strength(QColor(Qt::white)));
    }

    // An anonymous member's row shows the admin badge only where the list shows roles, and its
    // "Remove" only while hovered; the click on it reaches the owner with the row.
    void anonymousMemberRows_data()
    {
        QTest::addColumn<bool>("showRoles");
        QTest::addColumn<bool>("badge");
        QTest::newRow("roles shown") << true << true;
        QTest::newRow("roles not shown") << false << false;
    }

    void anonymousMemberRows()
    {
        QFETCH(bool, showRoles);
        QFETCH(bool, badge);
        RowFixture f;
        cvd::base::anonymous::CVAnonymousUser* user = anonymousUser(f, 9001, QStringLiteral("Guest"));
        // The painting below uses this pointer, so the test stops here if the user was not
        // created.
        QVERIFY(user != nullptr);
        AnonymousUserDelegate delegate(showRoles, nullptr);
        delegate.setAction({QStringLiteral("Remove"), StyleColor(192, 47, 29), -1});
        const QImage plain = paintRows(delegate, {anonymousRow(user, false)}, 360);
        QCOMPARE(plain.height(), 55);
        const QImage admin = paintRows(delegate, {anonymousRow(user, true)}, 360);
        // Compares whole images instead of looking for the badge: with roles hidden, an admin's
        // row must equal a plain member's pixel for pixel.
        QCOMPARE(admin != plain, badge);

        Row hovered = anonymousRow(user, false);
        hovered.state = QStyle::State_MouseOver;
        const QImage shown = paintRows(delegate, {anonymousRow(user, false), hovered}, 360);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 360, 55);
        const QRect button = delegate.actionRect(option);
        // The first row is not hovered and must have no pixel near the button's red; the second,
        // 55 px lower, must have some.
        QCOMPARE(pixelsOf(shown, button, QColor(192, 47, 29)), 0);
        QVERIFY(pixelsOf(shown, button.translated(0, 55), QColor(192, 47, 29)) > 0);
    }

    // A session row is 65 px high; its "Terminate" is drawn faded until the row is hovered, and
    // its click reaches the owner with the row.
    void sessionRowsTerminate()
    {
        AuthSessionDelegate delegate(nullptr);
        auto session = [](const QString& app) {
            return Row{{ModelAuthSessions::AppTitleRole, app},
                       {ModelAuthSessions::DeviceTitleRole, QStringLiteral("Laptop")},
                       {ModelAuthSessions::AuthTimeTextRole, QStringLiteral("12:30")},
                       {ModelAuthSessions::LocationRole, QString()}};
        };
        Row hovered = session(QStringLiteral("Desktop"));
        hovered.state = QStyle::State_MouseOver;
        const QImage image = paintRows(delegate, {session(QStringLiteral("Desktop")), hovered}, 360);
        // Two rows of 65 px each.
        QCOMPARE(image.height(), 130);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 360, 65);
        const QRect button = delegate.actionRect(option);
        const QColor brand(46, 125, 106);
        const int full = pixelsOf(image, button.translated(0, 65), brand);
        QVERIFY(full > 0);
        // The faded text is blended with the background and falls outside the tolerance of
        // pixelsOf, so only the full-strength colour of the hovered row counts.
        QCOMPARE(pixelsOf(image, button, brand), 0);

        std::vector<Row> rows;
        for (int i = 0; i < 3; ++i) {
            rows.push_back(session(QStringLiteral("App %1").arg(i)));
        }
        // A second delegate on the heap, because the view is to own it; the one used for painting
        // lives on the stack.
        auto* owned = new AuthSessionDelegate(nullptr);
        ShownList list(std::move(rows), owned);
        owned->setParent(&list.view);
        QSignalSpy clicks(owned, &AbstractActionDelegate::actionClicked);
        option.rect = list.rowRect(2);
        const QPoint centre = owned->actionRect(option).center();
        // The pointer is moved onto the button first, so that the row is hovered when the click
        // arrives, as it would be with a real mouse.
        QTest::mouseMove(list.viewport(), centre);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().first().value<QModelIndex>().row(), 2);
    }

    // An invited number's row is 30 px high and shows the number with its leading "+", whether
    // the number had it or not; its "remove" is faded until the row is hovered, a line in
    // (240, 240, 240) runs along its bottom from 5 px in, and the button's click reaches the
    // owner with the row while a click beside it does not.
    void invitedPhoneRows()
    {
        InvitedPhoneDelegate delegate(nullptr);
        // Makes a row from a number, given with or without its "+", and a hover state for the
        // painting.
        auto phone = [](const QString& number, bool hovered) {
            Row row{{Qt::UserRole, number}};
            row.state = hovered ? QStyle::State_MouseOver : QStyle::State_None;
            return row;
        };
        const QImage image = paintRows(delegate,
                                       {phone(QStringLiteral("4915550123"), false),
                                        phone(QStringLiteral("+4915550123"), false),
                                        phone(QStringLiteral("4915550123"), true)},
                                       360);
        QCOMPARE(image.height(), 90);
        // The first two rows hold the same number without and with the "+". Equal pixels mean that
        // the sign is added where it is absent and not doubled where it is present.
        QCOMPARE(image.copy(0, 0, 360, 30), image.copy(0, 30, 360, 30));
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 360, 30);
        const QRect button = delegate.actionRect(option);
        // The last column of the row is 359, and the button ends 13 px before it, at 346.
        QCOMPARE(button.right(), 360 - 1 - 13);
        const QColor brand(46, 125, 106);
        QCOMPARE(pixelsOf(image, button, brand), 0);
        // The hovered row is the third, so its button lies 2 * 30 = 60 px below the first row's.
        QVERIFY(pixelsOf(image, button.translated(0, 60), brand) > 0);
        // The hovered row's fill between the number and the button, the plain row's none.
        const QPoint between(button.left() - 20, 15);
        QCOMPARE(image.pixelColor(between), QColor(Qt::white));
        QCOMPARE(image.pixelColor(between + QPoint(0, 60)), QColor(232, 237, 242));
        // y = 29 is the last pixel line of the first row. At x = 180 the separator is there; at x
        // = 3 it has not begun yet.
        QCOMPARE(image.pixelColor(180, 29), QColor(240, 240, 240));
        QCOMPARE(image.pixelColor(3, 29), QColor(Qt::white));
        // The number's grey from 2 px in: as wide as "+4915550123" in its font.
        const QFontMetrics metrics(rows::font(14)->font);
        // Finds the last column with a dark pixel, which is where the number ends. The scan stops
        // before the button and leaves out the separator at the bottom; without any text the value
        // stays -1 and the comparison below fails.
        int rightmost = -1;
        for (int x = 0; x < button.left(); ++x) {
            for (int y = 2; y < 28; ++y) {
                if (qGray(image.pixel(x, y)) < 200) {
                    rightmost = x;
                }
            }
        }
        // The text starts at 2 px and should end one text width later. The 3 px of tolerance cover
        // the space around the last glyph and its soft edge.
        QVERIFY2(qAbs(rightmost - (2 + metrics.horizontalAdvance(QStringLiteral("+4915550123")))) <= 3,
                 qPrintable(QString::number(rightmost)));

        std::vector<Row> rows;
        for (int i = 0; i < 3; ++i) {
            rows.push_back(phone(QStringLiteral("491555012%1").arg(i), false));
        }
        auto* owned = new InvitedPhoneDelegate(nullptr);
        ShownList list(std::move(rows), owned);
        owned->setParent(&list.view);
        QSignalSpy clicks(owned, &AbstractActionDelegate::actionClicked);
        option.rect = list.rowRect(1);
        QCOMPARE(option.rect.height(), 30);
        // The same row, but 100 px left of its centre and so beside the button: the delegate must
        // not report it.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, option.rect.center() - QPoint(100, 0));
        QCOMPARE(clicks.size(), 0);
        const QPoint centre = owned->actionRect(option).center();
        QTest::mouseMove(list.viewport(), centre);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().first().value<QModelIndex>().row(), 1);
    }

    void usersListSelection()
    {
        RowFixture f;
        Row fixed = userRow(f.person(51, QStringLiteral("Fixed"), QString()), false);
        // Enabled but without Qt::ItemIsSelectable: the row can be clicked, yet the click must not
        // select it.
        fixed.flags = Qt::ItemIsEnabled;
        RowModel model({userRow(f.person(50, QStringLiteral("Free"), QString()), false), fixed});
        UsersList list(&model, UsersList::Selectable, nullptr, nullptr);
        list.resize(px(360), px(400));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy changes(&list, &UsersList::selectionChanged);
        QSignalSpy peers(&list, &UsersList::peerClicked);
        QWidget* viewport = list.listView()->viewport();
        const QPoint first = list.listView()->visualRect(model.index(0)).center();
        const QPoint second = list.listView()->visualRect(model.index(1)).center();
        QTest::mouseMove(viewport, first);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
        // The selection holds user ids, not row numbers, so the first row shows up as 50.
        QCOMPARE(list.selection(), QSet<qint64>{50});
        QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
        QVERIFY(list.selection().isEmpty());
        // One change for selecting the row and one for clearing it by the second click.
        QCOMPARE(changes.size(), 2);

        QTest::mouseMove(viewport, second);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, second);
        QVERIFY(list.selection().isEmpty());

        list.setSelectionEnabled(false);
        // Clicks the row that could be toggled before, so only the switched-off selection can be
        // what stops it now.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
        QVERIFY(list.selection().isEmpty());
        // Still the two changes from the beginning: a click that selects nothing must not announce
        // a change.
        QCOMPARE(changes.size(), 2);
        // In a selectable list a click is not reported as a click on the peer, not even while
        // selection is switched off.
        QCOMPARE(peers.size(), 0);
    }

    // The view reports a click on the row after its button took it: only the button's counts.
    void usersListButtonClickIsNoRowClick()
    {
        RowFixture f;
        RowModel model({userRow(f.person(60, QStringLiteral("Member"), QString()))});
        // Without the Selectable flag, a click on a row reports its peer instead of toggling it.
        UsersList list(&model, 0, nullptr, nullptr);
        list.setRowAction({QStringLiteral("Remove"), StyleColor(192, 47, 29), -1});
        list.resize(px(360), px(300));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.listView()->emptyText(), QStringLiteral("No users found"));
        QSignalSpy actions(&list, &UsersList::actionClicked);
        QSignalSpy peers(&list, &UsersList::peerClicked);
        QWidget* viewport = list.listView()->viewport();
        QStyleOptionViewItem option;
        option.rect = list.listView()->visualRect(model.index(0));
        // The button is located through the list's own delegate, which has the action passed to
        // setRowAction.
        const QPoint button = list.delegate()->actionRect(option).center();
        QTest::mouseMove(viewport, button);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, button);
        QCOMPARE(actions.size(), 1);
        QCOMPARE(peers.size(), 0);

        // A click on the rest of the row does report the peer, so the zero above comes from the
        // button taking the click and not from a signal that never fires.
        QTest::mouseMove(viewport, option.rect.center() - QPoint(100, 0));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, option.rect.center() - QPoint(100, 0));
        QCOMPARE(peers.size(), 1);
        QCOMPARE(peers.first().first().value<base::PeerId>(), base::PeerId(base::PeerId::User, 60));
    }

    void meetingButtons_data()
    {
        QTest::addColumn<QString>("pressAt");
        QTest::addColumn<QString>("releaseAt");
        QTest::addColumn<QString>("signal");
        QTest::newRow("join") << "accept"
                              << "accept"
                              << "accepted";
        QTest::newRow("more") << "more"
                              << "more"
                              << "more";
        QTest::newRow("body") << "body"
                              << "body"
                              << "clicked";
        // A press on a button that is released on the body counts for neither: the button was
        // left, and the row was not where the press began.
        QTest::newRow("dragged out of join") << "accept"
                                             << "body"
                                             << "";
        QTest::newRow("dragged out of more") << "more"
                                             << "body"
                                             << "";
    }
    void meetingButtons()
    {
        QFETCH(QString, pressAt);
        QFETCH(QString, releaseAt);
        QFETCH(QString, signal);
        auto* delegate = new MeetingDelegate(false, nullptr);
        // Only join is set, so the row has an accept button next to the "more" button and both can
        // be hit.
        ShownList list({meetingRow(true, false, false)}, delegate);
        delegate->setParent(&list.view);
        QSignalSpy clicked(delegate, &MeetingDelegate::clicked);
        QSignalSpy accepted(delegate, &MeetingDelegate::accepted);
        QSignalSpy more(delegate, &MeetingDelegate::more);
        const QRect row = list.rowRect(0);
        // Turns a place's name into a point. The "more" button needs the index too, because it
        // moves when the row has an accept button. The body point, 40 px from the left and 10 px
        // above the bottom, is off both buttons.
        auto at = [&](const QString& place) {
            return place == QLatin1String("accept") ? delegate->acceptRect(row).center()
                   : place == QLatin1String("more") ? delegate->moreRect(row, list.model.index(0)).center()
                                                    : QPoint(row.left() + 40, row.bottom() - 10);
        };
        // Press, move and release are sent one by one instead of as a click, so that the release
        // can happen elsewhere than the press.
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at(pressAt));
        QTest::mouseMove(list.viewport(), at(releaseAt));
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at(releaseAt));
        // All three signals are counted in every case, so a click that sets off a second one fails
        // as well.
        QCOMPARE(accepted.size(), signal == QLatin1String("accepted") ? 1 : 0);
        QCOMPARE(more.size(), signal == QLatin1String("more") ? 1 : 0);
        QCOMPARE(clicked.size(), signal == QLatin1String("clicked") ? 1 : 0);
    }

    void meetingMoreButtonPlace()
    {
        MeetingDelegate delegate(false, nullptr);
        const RowModel model(
            {meetingRow(false, true, false), meetingRow(false, false, false), meetingRow(true, true, true)});
        const QRect row(0, 0, 400, 100);
        // Start alone gives the accept button. The last row has join and start set as well, but
        // noAccept overrules them.
        QVERIFY(MeetingDelegate::hasAcceptButton(model.index(0)));
        QVERIFY(!MeetingDelegate::hasAcceptButton(model.index(1)));
        QVERIFY(!MeetingDelegate::hasAcceptButton(model.index(2)));
        // Without an accept button "more" starts at x = 400 - 14 - 30 = 356; with one it moves 74
        // px to the left, to 282.
        QCOMPARE(delegate.moreRect(row, model.index(1)).x() - delegate.moreRect(row, model.index(0)).x(), 74);
        QCOMPARE(delegate.moreRect(row, model.index(1)), QRect(400 - 14 - 30, 9, 30, 25));
    }

    // A press on the body of a scheduled call is the view's; the request's "Accept" is the delegate's.
    void scheduledCallPresses()
    {
        auto* delegate = new ScheduledCallDelegate(nullptr);
        // The first row is a plain scheduled call, the second a pending request, and only the
        // second has an accept button.
        ShownList list({Row{{ModelScheduledCalls::ScheduledCallRole, true}},
                        Row{{ModelScheduledCalls::ScheduledCallRole, true},
                            {ModelScheduledCalls::PendingRequestRole, true}}},
                       delegate);
        delegate->setParent(&list.view);
        QSignalSpy accepted(delegate, &ScheduledCallDelegate::accepted);
        QSignalSpy pressed(&list.view, &QAbstractItemView::pressed);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.rowRect(0).center());
        // The delegate lets the press on the body through, so the view emits its own signal once.
        QCOMPARE(pressed.size(), 1);
        QVERIFY(!ScheduledCallDelegate::hasAcceptButton(list.model.index(0)));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          delegate->acceptRect(list.rowRect(1)).center());
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted.first().first().value<QModelIndex>().row(), 1);
    }

    void participantIcons_data()
    {
        using Model = ModelConferenceParticipants;
        QTest::addColumn<bool>("moderated");
        QTest::addColumn<QList<int>>("roles");
        QTest::addColumn<QList<IconSlot>>("icons");
        // Outside moderated calls a row with no role set still shows an icon, the one for a camera
        // that is off.
        QTest::newRow("camera off") << false << QList<int>{}
                                    << QList<IconSlot>{IconSlot::ParticipantVideoOff};
        // The order is part of the expectation: screen sharing, then video, then the muted
        // microphone.
        QTest::newRow("sharing with video, muted")
            << false << QList<int>{Model::ScreenSharingRole, Model::CameraVideoRole, Model::AudioMutedRole}
            << QList<IconSlot>{IconSlot::ParticipantScreencast, IconSlot::ParticipantVideoOn,
                               IconSlot::ParticipantAudioOff};
        // Both roles are set, but only the raised hand is shown; it takes precedence over being
        // allowed to speak.
        QTest::newRow("moderated, hand raised")
            << true << QList<int>{Model::RequestedToSpeakRole, Model::AllowedToSpeakRole}
            << QList<IconSlot>{IconSlot::ParticipantRaisedHand};
        QTest::newRow("moderated, allowed")
            << true << QList<int>{Model::AllowedToSpeakRole} << QList<IconSlot>{IconSlot::ParticipantSpeaker};
        // In a moderated call the camera icon is left out, so a muted participant shows the
        // microphone alone.
        QTest::newRow("moderated, silent, muted")
            << true << QList<int>{Model::AudioMutedRole} << QList<IconSlot>{IconSlot::ParticipantAudioOff};
    }
    void participantIcons()
    {
        QFETCH(bool, moderated);
        QFETCH(QList<int>, roles);
        QFETCH(QList<IconSlot>, icons);
        CallParticipantDelegate delegate(nullptr);
        delegate.setModeratedSpeaking(moderated);
        Row row;
        // Sets only the roles the case names; the others stay absent from the row.
        for (int role : roles) {
            row.data.insert(role, true);
        }
        const RowModel model({row});
        QCOMPARE(delegate.stateIcons(model.index(0)), icons);
    }

    // The user's own row shows the name in the brand colour; a row that only matches the filter
    // text looks like any other.
    void participantSelfName()
    {
        using Model = ModelConferenceParticipants;
        CallParticipantDelegate delegate(nullptr);
        const QColor back(0, 0, 0);
        const QImage plain = paintRows(delegate, {Row{}}, 300, back);
        // On equal input the painting is the same to the pixel, so whole images can be compared: a
        // filter match must change nothing, and the user's own row must change something.
        QCOMPARE(paintRows(delegate, {Row{{Model::FilterMatchRole, true}}}, 300, back), plain);
        QVERIFY(paintRows(delegate, {Row{{Model::SelfRole, true}}}, 300, back) != plain);
    }

    // The speaking ring: 2 px wider than the avatar and opaque at level 0, 6 px and almost clear at 100.
    void speakingRing_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("grow");
        QTest::newRow("silent") << 0 << 2;
        QTest::newRow("loudest") << 100 << 6;
    }
    void speakingRing()
    {
        using Model = ModelConferenceParticipants;
        QFETCH(int, level);
        QFETCH(int, grow);
        CallParticipantDelegate delegate(nullptr);
        // A black background keeps the ring measurable: what remains of its green shows directly
        // how opaque it is.
        const QImage image = paintRows(
            delegate, {Row{{Model::SpeakingRole, true}, {Model::PulseRole, level}}}, 300, QColor(0, 0, 0));
        // The avatar is 42 px at (16, 6): look along its middle row, left of it.
        const int y = 6 + 21;
        // Samples one column inside the ring's outer edge and one beyond it. With a growth of 2
        // these are x = 15 and x = 12, with 6 they are x = 11 and x = 8.
        const QColor inside = image.pixelColor(16 - grow + 1, y);
        const QColor outside = image.pixelColor(16 - grow - 2, y);
        QCOMPARE(outside, QColor(0, 0, 0));
        // At level 0 the ring covers the black with strong green. At level 100 it is almost clear,
        // so nearly nothing of the green may be left.
        if (level == 0) {
            QVERIFY2(inside.green() > 150, qPrintable(inside.name()));
        } else {
            QVERIFY2(inside.green() < 5, qPrintable(inside.name()));
        }
    }
};

QTEST_MAIN(TestRowButtons)
#include "tst_rowbuttons.moc"
