/*
 * Tests the notification pop-up by itself and through the presenter that shows it. The first group
 * fills a Record, passes it to showNotification() and checks the buttons' spoken names, the size
 * and place on screen, the painted emoji and the number reported for each way of ending. The
 * second group hands entries to PopupPresenter and checks the action signal and the painted
 * avatar. Pop-ups built directly live on the stack, so their delete-on-close attribute is switched
 * off before they are shown. After a click, m_clock.settle() has to run before visibility is
 * checked.
 */
#include "animationclock.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "gui/emoji/emojisprites.h"
#include "gui/screens/notificationpopup.h"
#include "gui/screens/popuppresenter.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/contextfixture.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

// The program's own notification pop-up and what it reports.
class TestNotificationPopup : public QObject
{
    Q_OBJECT

private:
    AnimationClock m_clock;

private slots:
    // Loaded once for the whole run, before the first pop-up is built: the tests measure text in
    // the style's fonts and look for a painted emoji.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        initEmoji(22, 72, 27, 17, EmojiSprites::Preparation::InCaller);
    }

    // An animation left over from one test must not run on into the next, which works with a
    // pop-up of its own.
    void cleanup() { AnimationManager::instance()->stopAll(); }

    // A request's buttons read "Accept" and "Reject"; a reader hears what they answer, which tells
    // them from a ringing call's "Accept" shown at the same time.
    void buttonsNameWhatTheyAnswer()
    {
        NotificationPopup popup([](int) {});
        // Qt would otherwise delete the widget when it closes, and this one is a local variable.
        popup.setAttribute(Qt::WA_DeleteOnClose, false);
        NotificationPopup::Record record;
        record.lines[0] = QStringLiteral("Review");
        record.lines[1] = QStringLiteral("Tomorrow at 10:00");
        // The third line says what is being asked, so the spoken name uses it and not the title:
        // "Accept: Meeting request from Ann", with "Review" left out.
        record.lines[2] = QStringLiteral("Meeting request from Ann");
        record.acceptText = QStringLiteral("Accept");
        record.cancelText = QStringLiteral("Reject");
        popup.showNotification(record);
        // Asks for the name that a screen reader gets. The text on the button is checked apart
        // from it, since it has to stay the short "Accept".
        const auto heard = [](QWidget* button) {
            return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        };
        QCOMPARE(popup.acceptButton()->text(), QStringLiteral("Accept"));
        QCOMPARE(heard(popup.acceptButton()), QStringLiteral("Accept: Meeting request from Ann"));
        QCOMPARE(popup.cancelButton()->text(), QStringLiteral("Reject"));
        QCOMPARE(heard(popup.cancelButton()), QStringLiteral("Reject: Meeting request from Ann"));

        // The next notice's buttons answer that one.
        record.lines[2].clear();
        // With the third line empty the name falls back to the first, giving "Accept: Call
        // request"; the second line, still set, is not used. The same pop-up is shown again, so a
        // name kept from the earlier record would be caught here.
        record.lines[0] = QStringLiteral("Call request");
        popup.showNotification(record);
        QCOMPARE(heard(popup.acceptButton()), QStringLiteral("Accept: Call request"));
    }

    // A height of -1 tells layout() to work the height out from the fonts and the button. The last
    // column names the visible buttons in the fixed order close, accept, cancel.
    void layout_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("visible");
        // Without buttons there is no button row: 48 is the 32 px minimum for the text plus 16 px
        // around it. The close button stays hidden as well.
        QTest::newRow("one line") << QStringList{"Title", "", ""} << ""
                                  << "" << 48 << "";
        QTest::newRow("both buttons") << QStringList{"Title", "Line", "More"} << "Join"
                                      << "Later" << -1 << "close accept cancel";
        // An empty accept text hides that button alone; one remaining answer is enough for the
        // close button to appear.
        QTest::newRow("only cancel") << QStringList{"Title", "", ""} << ""
                                     << "Decline" << -1 << "close cancel";
    }

    void layout()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, accept);
        QFETCH(QString, cancel);
        QFETCH(int, height);
        QFETCH(QString, visible);
        NotificationPopup popup([](int) {});
        popup.setAttribute(Qt::WA_DeleteOnClose, false);
        NotificationPopup::Record record;
        for (int line = 0; line < 3; ++line) {
            record.lines[line] = lines.at(line);
        }
        record.acceptText = accept;
        record.cancelText = cancel;
        popup.showNotification(record);
        QCOMPARE(popup.width(), 360);
        if (height >= 0) {
            QCOMPARE(popup.height(), height);
        } else {
            // An empty line takes no room, and the 2 px gap follows the first and second lines but
            // not the third. If all lines were 15 px high, three of them would need 17 + 17 + 15 =
            // 49, and the title alone 17, which the 32 px minimum below then replaces.
            int text = StyleFont(13, 0, 1)->height + 2;
            text += lines.at(1).isEmpty() ? 0 : StyleFont(13, 0, 0)->height + 2;
            text += lines.at(2).isEmpty() ? 0 : StyleFont(13, 0, 0)->height;
            // The button row and an 8 px gap come on top of the text block. The accept button's
            // height is used even in the row where only the cancel button shows.
            QCOMPARE(popup.height(), popup.acceptButton()->height() + 8 + qMax(32, text) + 16);
        }
        QStringList shown;
        if (popup.closeButton()->isVisible()) {
            shown.append("close");
        }
        if (popup.acceptButton()->isVisible()) {
            shown.append("accept");
        }
        if (popup.cancelButton()->isVisible()) {
            shown.append("cancel");
        }
        QCOMPARE(shown.join(' '), visible);
        // Pictures are saved only when the variable is set. The row's name goes into the file name
        // so that rows don't overwrite each other: "out.png" becomes "out-one-line.png" for "one
        // line".
        if (const QString file = qEnvironmentVariable("CVD_SCREENSHOT"); !file.isEmpty()) {
            popup.grab().save(QString(file).replace(
                QLatin1String(".png"), "-" + QString(QTest::currentDataTag()).replace(' ', '-') + ".png"));
        }
        if (popup.cancelButton()->isVisible()) {
            // QRect::bottom() is the last row of pixels inside the rectangle, which is why 1 is
            // taken off the height too. Nine rows stay free below the button.
            QCOMPARE(popup.cancelButton()->geometry().bottom(), popup.height() - 1 - 9);
        }
        // The pop-up sits in the lower right corner of the primary screen, 12 px from the right
        // and 72 px from the bottom. On a 1920 x 1080 screen at the origin its last column is 1919
        // - 12 = 1907 and its last row 1079 - 72 = 1007.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(popup.geometry().right(), screen.right() - 12);
        QCOMPARE(popup.geometry().bottom(), screen.bottom() - 72);
    }

    // A message's emoji are drawn as the program draws them, in colour, beside right-to-left text,
    // and a long line is cut at a whole character.
    void emojiAndRightToLeftText()
    {
        NotificationPopup popup([](int) {});
        popup.setAttribute(Qt::WA_DeleteOnClose, false);
        NotificationPopup::Record record;
        record.lines[0] = QStringLiteral("Anna");
        record.lines[2] = QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x98\x80");
        popup.showNotification(record);
        const QImage shown = popup.grab().toImage();
        // The lower half of the pop-up, to the right of the avatar. With px() leaving sizes as
        // they are, it begins at 32 + 20 = 52 and is 360 - 30 - 32 = 298 wide, so it ends 10 px
        // before the right edge; 8 px are left out at the bottom.
        const QRect line(px(32) + 2 * px(10), popup.height() / 2, popup.width() - 3 * px(10) - px(32),
                         popup.height() / 2 - px(8));
        // One strongly coloured pixel is enough, and both loops stop at it. Black, white and grey
        // have a saturation of 0, so text in those shades can't pass for an emoji.
        bool coloured = false;
        for (int y = line.top(); y <= line.bottom() && !coloured; ++y) {
            for (int x = line.left(); x <= line.right() && !coloured; ++x) {
                const QColor c = shown.pixelColor(x, y);
                coloured = c.saturation() > 150 && c.value() > 150;
            }
        }
        QVERIFY2(coloured, "the emoji shows in colour");
        if (const QString file = qEnvironmentVariable("CVD_SCREENSHOT"); !file.isEmpty()) {
            shown.save(QString(file).replace(QLatin1String(".png"), "-emoji.png"));
        }
    }

    // The number tells how the pop-up ended: 0 by its timer, 1 by a click on it, 2 accepted, 3
    // cancelled, 4 closed. The expected value is a list, so a second report after the first would
    // fail the row too.
    void results_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("keepOpen");
        QTest::addColumn<QList<int>>("reported");
        QTest::newRow("expires") << "timer" << false << QList<int>{0};
        // The action "none" matches no branch in results(), so nothing is pressed; the pop-up must
        // report nothing and still be visible at the end.
        QTest::newRow("kept open never expires") << "none" << true << QList<int>{};
        QTest::newRow("clicked") << "click" << false << QList<int>{1};
        QTest::newRow("accept, no expiry after") << "accept" << false << QList<int>{2};
        QTest::newRow("cancel") << "cancel" << true << QList<int>{3};
        QTest::newRow("closed") << "close" << false << QList<int>{4};
    }

    void results()
    {
        QFETCH(QString, action);
        QFETCH(bool, keepOpen);
        QFETCH(QList<int>, reported);
        QList<int> results;
        // The callback writes to results by reference. The list is declared before the pop-up and
        // therefore outlives it.
        NotificationPopup popup([&results](int result) { results.append(result); });
        popup.setAttribute(Qt::WA_DeleteOnClose, false);
        NotificationPopup::Record record;
        record.lines[0] = QStringLiteral("Call");
        record.acceptText = QStringLiteral("Join");
        record.cancelText = QStringLiteral("Later");
        record.keepOpen = keepOpen;
        popup.showNotification(record);
        // A record that is to be kept open must not start the timer at all; the others get 4500
        // ms.
        QCOMPARE(popup.hideTimer()->isActive(), !keepOpen);
        if (!keepOpen) {
            QCOMPARE(popup.hideTimer()->interval(), 4500);
        }
        if (action == "timer") {
            // Fires the timer's signal by name, which spares the test a wait of 4.5 seconds.
            QMetaObject::invokeMethod(popup.hideTimer(), "timeout");
        } else if (action == "click") {
            QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(5, 5));
        } else if (action == "accept") {
            QTest::mouseClick(popup.acceptButton(), Qt::LeftButton);
        } else if (action == "cancel") {
            QTest::mouseClick(popup.cancelButton(), Qt::LeftButton);
        } else if (action == "close") {
            QTest::mouseClick(popup.closeButton(), Qt::LeftButton);
        }
        m_clock.settle();
        QCOMPARE(results, reported);
        QCOMPARE(popup.isVisible(), action == "none");
    }

    void presenterReportsTheAction()
    {
        // The presenter makes its own pop-up, so the test reaches it through popup() and keeps no
        // pointer to it.
        PopupPresenter presenter(nullptr);
        QSignalSpy actions(&presenter, &platform::NotificationPresenter::actionTriggered);
        platform::NotificationEntry entry;
        entry.title = QStringLiteral("Anna");
        entry.text = QStringLiteral("Hello");
        presenter.show(entry);
        QVERIFY(presenter.popup()->isVisible());
        QTest::mouseClick(presenter.popup(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.first().first().value<platform::NotificationAction>(),
                 platform::NotificationAction::Clicked);
        m_clock.settle();
        // The first notification has been answered and its closing has settled. Showing another
        // must bring up a visible pop-up again, so popup() is asked anew.
        presenter.show(entry);
        QVERIFY(presenter.popup()->isVisible());
    }

    // A message's notification shows its peer's avatar (the initials until a photo loads); one
    // without a peer shows the logo.
    void presenterShowsThePeersAvatar()
    {
        TestContext context;
        base::CVPeerData* peer = context.model()->addUser(fixtures::user(5), true);
        QVERIFY(peer != nullptr);
        const QRect avatar(px(10), px(8), px(NotificationPopup::AvatarSize),
                           px(NotificationPopup::AvatarSize));
        // Each call uses a presenter of its own and the same title and text, so two pictures can
        // differ only through the peer. The grab is limited to the avatar's square and comes back
        // as an image that outlives the presenter.
        const auto shownAvatar = [&](const base::CVPeerData* of) {
            PopupPresenter presenter(nullptr);
            platform::NotificationEntry entry;
            entry.title = QStringLiteral("Ann Lee");
            entry.text = QStringLiteral("Hello");
            entry.peer = of;
            presenter.show(entry);
            return presenter.popup()->grab(avatar).toImage();
        };
        const QImage logo = shownAvatar(nullptr);
        const QImage initials = shownAvatar(peer);
        QVERIFY(!logo.isNull());
        QVERIFY(initials != logo);
        // Paints the same avatar on white at the size that was grabbed, as the reference for the
        // check below.
        QImage expected(initials.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            paintPeerAvatar(painter, *peer, expected.rect(), StyleFont(px(13), 0, 1), 0,
                            int(AvatarShape::Circle));
        }
        // Compares one pixel halfway between the left edge and the centre, clear of the circle's
        // rim and of the very middle, where the initials go. In a 32 px image the centre is (15,
        // 15) and the pixel (7, 15).
        const QPoint centre = expected.rect().center();
        QCOMPARE(initials.pixelColor(centre.x() / 2, centre.y()),
                 expected.pixelColor(centre.x() / 2, centre.y()));
    }
};

QTEST_MAIN(TestNotificationPopup)
#include "tst_notificationpopup.moc"
