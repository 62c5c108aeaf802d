/*
 * Tests tool boxes that fade in and out, and the menu built on them, with its rows, badges and
 * accessible roles. Time does not pass by itself for the fades: the tests move a shared animation
 * clock by hand, in ticks or by settling it, and look at the state in between. The hide timer is a
 * real QTimer, but a helper fires it at once instead of waiting. Expected sizes are worked out
 * from the metrics of the loaded style, so loading it has to come first.
 */
#include "animationclock.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/menutoolbox.h"
#include "gui/widgets/menutoolboxitem.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

// A box of a fixed content size.
class FixedToolBox : public ToolBox
{
public:
    explicit FixedToolBox(QWidget* parent)
        : ToolBox(parent)
    {}
    // With the content fixed at 100 by 50, whatever else a box measures comes from margins, shadow
    // and corner radius.
    int contentWidth() const override { return 100; }
    int contentHeight() const override { return 50; }
};

// Ends the wait without letting the time pass. The timer is stopped before its signal is raised,
// or the real timeout could follow later. It is looked up as the first QTimer child, so a second
// timer inside the box could be taken for it. A failing QVERIFY leaves only this helper, and the
// calling test goes on.
void fireHideTimer(ToolBox& box)
{
    auto* timer = box.findChild<QTimer*>();
    QVERIFY(timer && timer->isActive());
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}

} // namespace

class TestToolBoxes : public QObject
{
    Q_OBJECT

private:
    // One clock serves all tests, which is why cleanup settles it before the next one begins.
    AnimationClock m_clock;

private slots:
    void initTestCase() { loadStyle(); }
    void cleanup() { m_clock.settle(); }

    void showAndHide()
    {
        QWidget window;
        window.show();
        FixedToolBox box(&window);
        QSignalSpy faded(&box, &ToolBox::fadedOut);
        // A time of 0 means shown until further notice: the box fades in and no hide timer runs.
        box.showFor(0);
        QCOMPARE(box.animationState(), int(CVAnimatedWidget::FadingIn));
        QVERIFY(box.isVisible());
        QVERIFY(!box.isHideTimerActive());
        m_clock.tick(10);
        m_clock.tick(250);
        QVERIFY(box.isIdle());

        // Visible already: only the timer restarts.
        box.showFor(3000);
        QVERIFY(box.isIdle());
        QVERIFY(box.isHideTimerActive());
        QCOMPARE(box.hideTimerInterval(), 3000);
        // Replaces the 3000 ms by no limit, so the running timer has to stop.
        box.showFor(0);
        QVERIFY(!box.isHideTimerActive());

        // Hidden at once: announced as the fade begins, hidden when it ends.
        box.hideAfter(0);
        QCOMPARE(faded.count(), 1);
        QCOMPARE(box.animationState(), int(CVAnimatedWidget::FadingOut));
        m_clock.tick(10);
        m_clock.tick(190);
        // The box is still there after ticks of 10 and 190 ms and gone after 10 more. The signal
        // came at the start of the fade, so its count remains 1 at the end.
        QVERIFY(box.isVisible());
        m_clock.tick(10);
        QVERIFY(!box.isVisible());
        QCOMPARE(faded.count(), 1);
    }

    // Each step is a word, with a time in milliseconds after it for hide and show. The last column
    // holds the timer interval expected after the final step.
    void autoHide_data()
    {
        QTest::addColumn<bool>("hideOnLeave");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("timer"); // -1 for none
        QTest::newRow("leave starts the timer") << true << QStringList{"leave"} << 250;
        QTest::newRow("entering again stops it") << true << QStringList{"leave", "enter"} << -1;
        QTest::newRow("not when told to stay") << false << QStringList{"leave"} << -1;
        QTest::newRow("hide after a time") << true << QStringList{"hide 800"} << 800;
        QTest::newRow("entering stops a shown time") << true << QStringList{"show 3000", "enter"} << -1;
    }

    void autoHide()
    {
        QFETCH(bool, hideOnLeave);
        QFETCH(QStringList, steps);
        QFETCH(int, timer);
        QWidget window;
        window.show();
        FixedToolBox box(&window);
        box.setHideOnLeave(hideOnLeave);
        // Starts each row from a box fully shown with no timer, so any timer found later comes
        // from the steps.
        box.showFor(0);
        m_clock.settle();
        for (const QString& step : steps) {
            const QStringList parts = step.split(' ');
            if (parts[0] == "leave") {
                leave(&box);
            } else if (parts[0] == "enter") {
                enter(&box);
            } else if (parts[0] == "hide") {
                box.hideAfter(parts[1].toInt());
            } else {
                // Any other word is taken as show. The time is read only in these last two
                // branches, because leave and enter have no second part.
                box.showFor(parts[1].toInt());
            }
        }
        QCOMPARE(box.isHideTimerActive() ? box.hideTimerInterval() : -1, timer);
        if (timer < 0) {
            return;
        }
        QSignalSpy faded(&box, &ToolBox::fadedOut);
        fireHideTimer(box);
        QCOMPARE(faded.count(), 1);
        QCOMPARE(box.animationState(), int(CVAnimatedWidget::FadingOut));
        m_clock.settle();
        QVERIFY(!box.isVisible());
    }

    void adjustToContent_data()
    {
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<QSize>("size");
        // Data functions run after initTestCase, so the metrics can be read here.
        const int r = guiStyle().metric(Metric::PopupRadius);
        const int s = guiStyle().metric(Metric::SmallShadow);
        // Margins add 1 + 3 = 4 to the width and 2 + 4 = 6 to the height, the shadow counts on
        // both sides and the radius once. With a shadow of 3 and a radius of 8 the box would be 4
        // + 6 + 100 + 8 = 118 wide and 6 + 50 + 6 + 8 = 70 high.
        QTest::newRow("with shadow") << true << QSize(4 + 2 * s + 100 + r, 6 + 50 + 2 * s + r);
        QTest::newRow("without shadow") << false << QSize(4 + 100 + r, 6 + 50 + r);
    }

    void adjustToContent()
    {
        QFETCH(bool, shadow);
        QFETCH(QSize, size);
        FixedToolBox box(nullptr);
        box.setShadowEnabled(shadow);
        box.setContentMargins(QMargins(1, 2, 3, 4));
        box.adjustToContent();
        QCOMPARE(box.size(), size);
        // Only the margins are taken off here; the room for shadow and radius is still part of the
        // content rectangle.
        QCOMPARE(box.contentRect(), QRect(1, 2, size.width() - 4, size.height() - 6));
    }

    void menuLayout_data()
    {
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("width");
        const int r = guiStyle().metric(Metric::PopupRadius);
        // The rows are moved in by the shadow and half the radius, in whole numbers, and keep the
        // width of 200.
        QTest::newRow("with shadow") << true << guiStyle().metric(Metric::SmallShadow) + r / 2 << 200;
        // Without the shadow the rows take the whole box, the corner value included.
        QTest::newRow("without shadow") << false << 0 << 200 + r;
    }

    void menuLayout()
    {
        QFETCH(bool, shadow);
        QFETCH(int, inset);
        QFETCH(int, width);
        MenuToolBox menu(nullptr, QSize(200, 40));
        menu.setShadowEnabled(shadow);
        menu.addItem(1, "Photo or video");
        menu.addItem(2, "File");
        menu.addItem(3, "Contact");
        // The argument is a position and not an id: 1 hides "File", whose id is 2.
        menu.setItemVisible(1, false);
        QCOMPARE(menu.contentHeight(), 2 * 40);
        QCOMPARE(menu.contentSize(), QSize(200, 80));
        const QList<MenuToolBoxItem*>& items = menu.items();
        QCOMPARE(items[0]->geometry(), QRect(inset, inset, width, 40));
        // The hidden row leaves no gap, so the third item sits directly below the first.
        QCOMPARE(items[2]->geometry(), QRect(inset, inset + 40, width, 40));
        QCOMPARE(items[2]->isLast(), true);
        QCOMPARE(items[0]->isLast(), false);
    }

    void menuItemVisibility()
    {
        MenuToolBox menu(nullptr, QSize(200, 40));
        menu.addItem(1, "Photo or video");
        menu.addItem(2, "File");
        QCOMPARE(menu.items()[1]->isLast(), true);
        const int height = menu.height();
        // Showing a row that is already shown must not add its height a second time.
        menu.setItemVisible(0, true);
        QCOMPARE(menu.height(), height);
        menu.setItemVisible(1, false);
        QCOMPARE(menu.height(), height - 40);
        // Being last goes to the lowest row still shown, so it passes to the first item when the
        // second is hidden.
        QCOMPARE(menu.items()[0]->isLast(), true);
        QCOMPARE(menu.items()[1]->isLast(), false);
        QVERIFY(!menu.isEmpty());
        menu.setItemVisible(0, false);
        // Empty means that no row is shown, even though both items still exist.
        QVERIFY(menu.isEmpty());
        // A position past the end is ignored.
        menu.setItemVisible(5, true);

        // Shown, only the active rows appear.
        menu.setItemVisible(0, true);
        menu.showFor(0);
        m_clock.settle();
        QVERIFY(menu.items()[0]->isVisible());
        QVERIFY(!menu.items()[1]->isVisible());

        menu.clear();
        QVERIFY(menu.items().isEmpty());
        // Clearing removes the items but leaves the height at that of the single row shown before.
        QCOMPARE(menu.height(), height - 40);
    }

    void menuSelection()
    {
        QWidget window;
        window.show();
        MenuToolBox menu(&window, QSize(200, 40));
        menu.addItem(7, "Photo or video");
        menu.addItem(8, "File");
        menu.showFor(0);
        m_clock.settle();
        QSignalSpy selected(&menu, &MenuToolBox::itemSelected);
        QSignalSpy faded(&menu, &ToolBox::fadedOut);
        QTest::mouseClick(menu.items()[1], Qt::LeftButton);
        QCOMPARE(selected.count(), 1);
        // The signal carries the id given to addItem, 8, and not the position 1.
        QCOMPARE(selected.at(0).at(0).toInt(), 8);
        QCOMPARE(menu.animationState(), int(CVAnimatedWidget::FadingOut));
        m_clock.tick(10);
        // A choice fades the menu out faster than hideAfter does, which still shows the box after
        // 200 ms, and it does not emit fadedOut.
        m_clock.tick(50);
        QVERIFY(!menu.isVisible());
        QCOMPARE(faded.count(), 0);
    }

    void badgeColour()
    {
        QWidget window;
        window.show();
        MenuToolBox menu(&window, QSize(200, 40));
        QPixmap icon(16, 16);
        // A new pixmap has undefined content, so it is cleared before the square is drawn.
        icon.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is used elsewhere.
            QPainter painter(&icon);
            painter.fillRect(4, 4, 8, 8, Qt::black);
        }
        menu.addItem(1, "Poll", StylePixmap(icon, false, 1.0f), 24, true);
        menu.showFor(0);
        m_clock.settle();
        MenuToolBoxItem* item = menu.items()[0];
        QCOMPARE(item->badgeColor(), guiStyle().color(ColorSlot::BlueGrey).color());
        enter(item);
        m_clock.tick(10);
        // Part of the way through, the colour has left its resting value; after another 125 ms it
        // has to be exactly the accent.
        m_clock.tick(125);
        QVERIFY(item->badgeColor() != guiStyle().color(ColorSlot::BlueGrey).color());
        m_clock.tick(125);
        QCOMPARE(item->badgeColor(), guiStyle().color(ColorSlot::Accent).color());
        // The hovered badge shows the icon in the hover colour on the accent square, centred in
        // its 24 px box at (8, 8).
        const QImage image = render(*item);
        // The 16 px icon starts at 8 + (24 - 16) / 2 = 12. Its pixel (1, 1) is transparent and
        // lets the accent through, while pixel (6, 6) lies in the square from 4 to 11 and takes
        // the hover colour in place of black. The point (4, 4) lies outside the badge, on the row
        // itself.
        QVERIFY(near(image.pixelColor(12 + 1, 12 + 1), guiStyle().color(ColorSlot::Accent).color()));
        QVERIFY(near(image.pixelColor(12 + 6, 12 + 6), guiStyle().color(ColorSlot::HoveredRow).color()));
        QVERIFY(near(image.pixelColor(4, 4), guiStyle().color(ColorSlot::HoveredRow).color()));
    }

    void accessibility()
    {
        QWidget window;
        window.show();
        MenuToolBox menu(&window, QSize(200, 40));
        menu.addItem(1, "Photo or video");
        menu.addItem(2, "File");
        menu.setItemVisible(1, false);
        menu.showFor(0);
        m_clock.settle();
        FixedToolBox panel(&window);
        QCOMPARE(QAccessible::queryAccessibleInterface(&panel)->role(), QAccessible::Pane);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&menu);
        QCOMPARE(a->role(), QAccessible::PopupMenu);
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(menu.items()[0]);
        QCOMPARE(row->role(), QAccessible::MenuItem);
        QCOMPARE(row->text(QAccessible::Name), QString("Photo or video"));
        // The menu itself is shown, so the row is invisible because it was hidden and not because
        // of its parent.
        QVERIFY(QAccessible::queryAccessibleInterface(menu.items()[1])->state().invisible);
    }
};

QTEST_MAIN(TestToolBoxes)
#include "tst_toolboxes.moc"
