/*
 * Checks the size, row hit areas, mouse and keyboard handling and placement of ContextMenu. Menus
 * that are only measured or hovered are held by a unique_ptr and never shown; those opened with
 * popup() delete themselves once hidden, so a QPointer watches them and doubles as the test for
 * closing. A pressed row shows up as toggled() on its action, which the tests collect as row
 * indexes. The shared AnimationClock has to be settled before a fade counts as finished.
 */
#include "animationclock.h"
#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/scaledpx.h"
#include "widgetfixture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Delivers a mouse move directly and synchronously, without touching the real pointer, so it also
// works on a menu that is not shown.
void moveTo(QWidget* w, const QPoint& pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// The menu has no parent, so the caller owns it until popup() is used and it hides. Zero rows give
// an empty menu; otherwise the texts count from "Row 0".
ContextMenu* makeMenu(int rows, bool shadow = true)
{
    auto* menu = new ContextMenu(px(160), StyleColor(Qt::white), StyleColor(Qt::black),
                                 guiStyle().font(FontSlot::CopyMenu), shadow);
    for (int i = 0; i < rows; ++i) {
        menu->addAction(QString("Row %1").arg(i));
    }
    return menu;
}

} // namespace

class TestContextMenu : public QObject
{
    Q_OBJECT

private:
    AnimationClock m_clock;

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // Animations are settled and stopped after each data row, so none runs on into the next.
    void cleanup()
    {
        m_clock.settle();
        AnimationManager::instance()->stopAll();
    }

    // The frame is the sum of both sides: twice the shadow, or one pixel on each side without it.
    void geometry_data()
    {
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<int>("frame");
        QTest::newRow("shadow") << true << 2 * guiStyle().metric(Metric::SmallShadow);
        QTest::newRow("plain") << false << 2;
    }

    void geometry()
    {
        QFETCH(bool, shadow);
        QFETCH(int, frame);
        std::unique_ptr<ContextMenu> menu(makeMenu(0, shadow));
        QVERIFY(menu->isEmpty());
        // Where px(n) equals n, an empty plain menu is 160 + 2 wide and 2 + 6 high. Two rows of 30
        // make it 68 high, and the icon leaves the width alone.
        QCOMPARE(menu->size(), QSize(px(160) + frame, frame + 2 * px(3)));
        QCOMPARE(menu->rowHeight(), guiStyle().font(FontSlot::CopyMenu)->height + px(16));
        menu->addAction("Copy");
        menu->addAction("Paste", *guiStyle().icon(IconSlot::CheckBoxMark));
        QCOMPARE(menu->size(), QSize(px(160) + frame, frame + 2 * px(3) + 2 * menu->rowHeight()));
        QVERIFY(menu->windowFlags().testFlag(Qt::Popup));
        QCOMPARE(menu->focusPolicy(), Qt::NoFocus);
    }

    // The value v is the top of the first row and h the row height. With v at 15 and h at 30, row
    // 0 covers 15 to 44 and row 1 covers 45 to 74; 14 and 75 already give -1.
    void rowsUnderPoints_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("row");
        const int v = guiStyle().metric(Metric::SmallShadow) + px(5);
        const int h = guiStyle().font(FontSlot::CopyMenu)->height + px(16);
        QTest::newRow("above the rows") << v - 1 << -1;
        QTest::newRow("first row top") << v << 0;
        QTest::newRow("first row bottom") << v + h - 1 << 0;
        QTest::newRow("second row") << v + h << 1;
        QTest::newRow("below the rows") << v + 2 * h << -1;
    }

    void rowsUnderPoints()
    {
        QFETCH(int, y);
        QFETCH(int, row);
        std::unique_ptr<ContextMenu> menu(makeMenu(2));
        QCOMPARE(menu->rowAt(QPoint(menu->width() / 2, y)), row);
        QCOMPARE(menu->rowAt(QPoint(2, y)), -1);
    }

    // A left press on a row triggers it and closes the menu, a right press there does neither.
    // Outside the rows either button closes the menu and triggers nothing.
    void presses_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("button");
        QTest::addColumn<QList<int>>("emitted");
        QTest::addColumn<bool>("hides");
        const int v = guiStyle().metric(Metric::SmallShadow) + px(5);
        const int h = guiStyle().font(FontSlot::CopyMenu)->height + px(16);
        QTest::newRow("left on the first row") << v + 1 << int(Qt::LeftButton) << QList<int>{0} << true;
        QTest::newRow("left on the second row") << v + h + 1 << int(Qt::LeftButton) << QList<int>{1} << true;
        QTest::newRow("right on a row") << v + 1 << int(Qt::RightButton) << QList<int>{} << false;
        QTest::newRow("left outside the rows") << 1 << int(Qt::LeftButton) << QList<int>{} << true;
        QTest::newRow("right outside the rows") << 1 << int(Qt::RightButton) << QList<int>{} << true;
    }

    void presses()
    {
        QFETCH(int, y);
        QFETCH(int, button);
        QFETCH(QList<int>, emitted);
        QFETCH(bool, hides);
        // Becomes null when the menu is destroyed, which is how the test sees that it closed.
        QPointer<ContextMenu> menu = makeMenu(2);
        QList<int> seen;
        for (int i = 0; i < 2; ++i) {
            connect(menu->menuActions().at(i), &QAction::toggled, this, [&seen, i](bool on) {
                QVERIFY(on);
                seen.append(i);
            });
        }
        ContextMenu::popup(menu, QPoint(10, 10));
        m_clock.settle();
        QVERIFY(menu->isVisible());
        // There is no release: the press alone has to trigger the row, and that is checked before
        // the fade has run.
        QTest::mousePress(menu, Qt::MouseButton(button), {}, QPoint(menu->width() / 2, y));
        QCOMPARE(seen, emitted);
        m_clock.settle();
        // A hidden menu deletes itself.
        QCOMPARE(menu.isNull(), hides);
        // Frees the menu that a right press leaves open; in the other cases the pointer is null
        // and this does nothing.
        delete menu;
    }

    // The menu has three rows, so Up with none highlighted goes to row 2, and End followed by Down
    // wraps from 2 to 0. Escape leaves the highlighted row untriggered.
    void keys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("emitted");
        QTest::addColumn<bool>("hides");
        QTest::newRow("down and return: the first row")
            << QList<int>{Qt::Key_Down, Qt::Key_Return} << QList<int>{0} << true;
        QTest::newRow("down twice and space: the second row")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Space} << QList<int>{1} << true;
        QTest::newRow("up from none: the last row")
            << QList<int>{Qt::Key_Up, Qt::Key_Enter} << QList<int>{2} << true;
        QTest::newRow("down past the end wraps")
            << QList<int>{Qt::Key_End, Qt::Key_Down, Qt::Key_Return} << QList<int>{0} << true;
        QTest::newRow("return without a row") << QList<int>{Qt::Key_Return} << QList<int>{} << false;
        QTest::newRow("escape closes") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << QList<int>{} << true;
    }

    // The arrows move the highlighted row, Return or Space presses it, Escape closes the menu.
    void keys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, emitted);
        QFETCH(bool, hides);
        QPointer<ContextMenu> menu = makeMenu(3);
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            connect(menu->menuActions().at(i), &QAction::toggled, this, [&seen, i](bool) { seen.append(i); });
        }
        ContextMenu::popup(menu, QPoint(10, 10));
        m_clock.settle();
        // The menu takes no focus, so the keys are sent to it directly.
        for (const int key : keys) {
            QTest::keyClick(menu, Qt::Key(key));
        }
        QCOMPARE(seen, emitted);
        m_clock.settle();
        QCOMPARE(menu.isNull(), hides);
        delete menu;
    }

    void hoverFollowsTheRow()
    {
        std::unique_ptr<ContextMenu> menu(makeMenu(2));
        const int v = guiStyle().metric(Metric::SmallShadow) + px(5);
        moveTo(menu.get(), QPoint(menu->width() / 2, v + 1));
        QCOMPARE(menu->hoveredRow(), 0);
        moveTo(menu.get(), QPoint(menu->width() / 2, v + menu->rowHeight() + 1));
        QCOMPARE(menu->hoveredRow(), 1);
    }

    // The right and bottom edges push the menu back, each on its own axis. A point left of or
    // above the screen is kept as given.
    void popupKeepsToTheScreen_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("movedX");
        QTest::addColumn<bool>("movedY");
        const QRect g = QGuiApplication::primaryScreen()->geometry();
        QTest::newRow("inside") << QPoint(10, 10) << false << false;
        QTest::newRow("bottom right corner") << g.bottomRight() - QPoint(5, 5) << true << true;
        QTest::newRow("right edge") << QPoint(g.right() - 5, 10) << true << false;
        QTest::newRow("left of and above the screen") << QPoint(-50, -40) << false << false;
    }

    void popupKeepsToTheScreen()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, movedX);
        QFETCH(bool, movedY);
        const QRect g = QGuiApplication::primaryScreen()->geometry();
        QPointer<ContextMenu> menu = makeMenu(3);
        ContextMenu::popup(menu, at);
        QCOMPARE(menu->animationState(), int(CVAnimatedWidget::FadingIn));
        // On a screen 800 wide starting at 0, right() is 799, so a menu 180 wide that would cross
        // the edge is placed at 619.
        QCOMPARE(menu->x(), movedX ? g.right() - menu->width() : at.x());
        QCOMPARE(menu->y(), movedY ? g.bottom() - menu->height() : at.y());
        menu->hide();
        // A deferred delete waits for control to return to an event loop, which does not happen
        // inside the test, so it is delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(menu.isNull());
    }
};

QTEST_MAIN(TestContextMenu)
#include "tst_contextmenu.moc"
