/*
 * Tests the tab bar, switch bar, progress bar, slider and splitter through their public calls and
 * synthetic input, checking geometry, signals, rendered pixels and accessibility. Animated parts
 * run on a hand-driven clock: where a slide, fade or sweep is measured, a 10 ms tick comes first
 * and the measured time follows, so positions can be compared exactly. Announced ids are compared
 * as a list, so order and repeats count. Table-driven tests build new widgets for each row, and
 * the clock is settled after each one.
 */
#include "animationclock.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/progressbar.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/splitter.h"
#include "gui/widgets/switchbar.h"
#include "gui/widgets/switchbaritem.h"
#include "gui/widgets/tabbar.h"
#include "gui/widgets/tabbaritem.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

// A move with the left button held, as a drag makes it.
void drag(QWidget* w, const QPoint& pos)
{
    // For a move, button() is NoButton and the held button shows only in buttons(), which is how
    // Qt reports a drag.
    QMouseEvent event(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Sent directly, the event is handled before this returns, so callers can check its effect at
    // once.
    QCoreApplication::sendEvent(w, &event);
}

QList<int> ids(const QSignalSpy& spy)
{
    // Takes the first argument of each emission in order, so a repeated announcement shows up as a
    // repeated id.
    QList<int> out;
    for (const QList<QVariant>& args : spy) {
        out.append(args.at(0).toInt());
    }
    return out;
}

} // namespace

class TestBars : public QObject
{
    Q_OBJECT

private:
    // One clock serves the whole class, so time and animations would carry over from test to test
    // without the settle in cleanup.
    AnimationClock m_clock;

private slots:
    // The tests pass style fonts and colours to widgets and compare against them, so the style is
    // loaded before the first widget is built.
    void initTestCase() { loadStyle(); }
    void cleanup() { m_clock.settle(); }

    void tabBarLayoutAndUnderline()
    {
        TabBar bar(nullptr, QSize(100, 30));
        bar.addItem(1, "Emoji");
        bar.addItem(2, "Gifs");
        bar.addItem(3, "Stickers");
        bar.adjustToItems();
        bar.show();
        // Three tabs of 100 make 300, and the bar is 4 taller than its tabs.
        QCOMPARE(bar.size(), QSize(300, 30 + 3 + 1));
        QList<int> xs;
        QList<bool> last;
        for (TabBarItem* item : bar.items()) {
            xs.append(item->x());
            last.append(item->isLast());
        }
        QCOMPARE(xs, (QList<int>{0, 100, 200}));
        QCOMPARE(last, (QList<bool>{false, false, true}));
        QCOMPARE(bar.items().at(1)->text(), QString("GIFS"));

        QSignalSpy selected(&bar, &TabBar::itemSelected);
        QTest::mouseClick(bar.items().at(2), Qt::LeftButton);
        // The tab bar announces on the click itself, before a tick has passed, whereas the switch
        // bar holds the signal of a click until its slide ends.
        QCOMPARE(ids(selected), QList<int>{3});
        QVERIFY(bar.items().at(2)->isChecked());
        m_clock.tick(10);
        // The underline has 200 to travel from the first tab to the third: 60 ms bring it halfway
        // and 120 ms to the end.
        m_clock.tick(60);
        QCOMPARE(bar.underlinePosition(), 100);
        m_clock.tick(60);
        QCOMPARE(bar.underlinePosition(), 200);

        // The selected tab again announces again; another tab unchecks the first.
        QTest::mouseClick(bar.items().at(2), Qt::LeftButton);
        bar.selectItem(1);
        // Id 42 belongs to no tab, so the call neither signals nor changes the selection, and the
        // first tab stays current.
        bar.selectItem(42);
        QCOMPARE(ids(selected), (QList<int>{3, 3, 1}));
        QVERIFY(!bar.items().at(2)->isChecked());
        QCOMPARE(bar.currentItem(), bar.items().at(0));
    }

    void tabBarHoverColour()
    {
        TabBar bar(nullptr, QSize(100, 30));
        bar.addItem(1, "Emoji");
        bar.adjustToItems();
        bar.show();
        TabBarItem* item = bar.items().at(0);
        QCOMPARE(item->textColor(), guiStyle().color(ColorSlot::SecondaryText).color());
        enter(item);
        // The fade starts with this tick. After 100 ms the colour has left its resting value, and
        // after 200 ms it has arrived at the accent.
        m_clock.tick(10);
        m_clock.tick(100);
        QVERIFY(item->textColor() != guiStyle().color(ColorSlot::SecondaryText).color());
        m_clock.tick(100);
        QCOMPARE(item->textColor(), guiStyle().color(ColorSlot::Accent).color());
    }

    // Steps: "click N", "select N" (announced), "silent N", "revert", "tick MS".
    void switchBarAnnouncements_data()
    {
        QTest::addColumn<QStringList>("steps");
        // The ids signalled over the whole row, in order. In the next two columns, current is -1
        // when no item is selected, and underline is the final x position, where items are 120
        // wide.
        QTest::addColumn<QList<int>>("announced");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("underline");
        // The slide takes 150 ms: after 140 the underline is at 120 * 140 / 150 = 112 and nothing
        // is announced. The next row runs 10 ms longer and has both the end position and the
        // signal.
        QTest::newRow("click waits for the slide")
            << QStringList{"click 2", "tick 140"} << QList<int>{} << 2 << 112;
        QTest::newRow("click announced at the slide's end")
            << QStringList{"click 2", "tick 150"} << QList<int>{2} << 2 << 120;
        // The underline ends at 2 * 120 = 240 after a single tick, with no separate tick for the
        // start of a slide, and no signal follows.
        QTest::newRow("silent selection") << QStringList{"silent 3", "tick 200"} << QList<int>{} << 3 << 240;
        QTest::newRow("unknown id") << QStringList{"click 2", "tick 150", "select 9", "tick 150"}
                                    << QList<int>{2} << 2 << 120;
        // Going back to item 2 is not announced, so the ids stay 2 and 3 although the current item
        // changes a third time.
        QTest::newRow("revert") << QStringList{"click 2",  "tick 150", "click 3",
                                               "tick 150", "revert",   "tick 150"}
                                << QList<int>{2, 3} << 2 << 120;
        QTest::newRow("revert without a previous item")
            << QStringList{"revert", "tick 150"} << QList<int>{} << -1 << 0;
        // At 50 ms the click on 3 is still sliding and not yet announced. The silent selection of
        // 1 replaces it, so 3 stays unannounced even after its 150 ms would have passed.
        QTest::newRow("silent selection cuts a slide short")
            << QStringList{"click 3", "tick 50", "silent 1", "tick 150"} << QList<int>{} << 1 << 0;
    }

    void switchBarAnnouncements()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, announced);
        QFETCH(int, current);
        QFETCH(int, underline);
        SwitchBar bar(nullptr, QSize(120, 30), 2, guiStyle().font(FontSlot::Body),
                      guiStyle().color(ColorSlot::SecondaryText), true);
        bar.addItem(1, "Login");
        bar.addItem(2, "Signup");
        bar.addItem(3, "More");
        bar.relayout();
        bar.show();
        QSignalSpy selected(&bar, &SwitchBar::itemSelected);
        m_clock.tick(10);
        for (const QString& step : steps) {
            const QStringList parts = step.split(' ');
            // The revert step has no number: value(1) then yields an empty string and arg becomes
            // 0, where indexing would run past the end of the list.
            const int arg = parts.value(1).toInt();
            if (parts[0] == "click") {
                // Ids run from 1 and the item list from 0.
                QTest::mouseClick(bar.items().at(arg - 1), Qt::LeftButton);
                // Marks the start of the slide, so that the ticks given in the row count from zero
                // and a tick of 150 is the full slide.
                m_clock.tick(10);
            } else if (parts[0] == "select") {
                bar.selectItem(arg, false);
            } else if (parts[0] == "silent") {
                bar.selectItem(arg, true);
            } else if (parts[0] == "revert") {
                bar.revertSelection();
            } else {
                m_clock.tick(arg);
            }
        }
        QCOMPARE(ids(selected), announced);
        // No selection is compared as -1. The loop below then requires that no item is checked,
        // since none of them equals a null current item.
        QCOMPARE(bar.currentItem() ? bar.currentItem()->id() : -1, current);
        QCOMPARE(bar.underlinePosition(), underline);
        for (SwitchBarItem* item : bar.items()) {
            QCOMPARE(item->isChecked(), item == bar.currentItem());
        }
    }

    void switchBarLayout()
    {
        SwitchBar bar(nullptr, QSize(120, 30), 2, guiStyle().font(FontSlot::Body),
                      guiStyle().color(ColorSlot::SecondaryText), false);
        bar.addItem(1, "Login");
        bar.addItem(2, "Signup");
        // With false as the last constructor argument the label stays as it was given.
        QCOMPARE(bar.items().at(1)->text(), QString("Signup"));
        bar.relayout();
        // Two items of 120 give the width; the height is 30, plus the 2 passed to the constructor,
        // plus 1.
        QCOMPARE(bar.size(), QSize(240, 30 + 2 + 1));
        QCOMPARE(bar.items().at(1)->pos(), QPoint(120, 0));
        // The bar itself is not shown in this test, so isVisible would be false; isVisibleTo asks
        // whether the item would appear along with the bar.
        QVERIFY(bar.items().at(1)->isVisibleTo(&bar));
    }

    void progressBarFill_data()
    {
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("filled");
        // With minimum equal to maximum there is no range to divide by, and the fill is 0 even for
        // a value of 150.
        QTest::newRow("empty range") << 0.0f << 0.0f << 150.0f << 0;
        // The bar is 200 wide, so 150 / 300 of it is 100.
        QTest::newRow("half") << 0.0f << 300.0f << 150.0f << 100;
        QTest::newRow("full") << 0.0f << 300.0f << 300.0f << 200;
        // The share is taken above the minimum and stays inside the bar.
        QTest::newRow("range above zero") << 100.0f << 300.0f << 200.0f << 100;
        // (50 - 100) / 200 is a negative share, which shows as an empty bar and not as a negative
        // width.
        QTest::newRow("below the minimum") << 100.0f << 300.0f << 50.0f << 0;
    }

    void progressBarFill()
    {
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(float, value);
        QFETCH(int, filled);
        ProgressBar bar(nullptr, minimum, maximum, 6);
        bar.resize(200, 6);
        bar.setValue(value);
        QCOMPARE(bar.height(), 6);
        QCOMPARE(bar.filledWidth(), filled);
        const QImage image = render(bar);
        const QColor fill = guiStyle().color(ColorSlot::Accent).color();
        // The samples lie 5 pixels to either side of the edge of the fill. The limits 10 and 190
        // keep them inside the image and skip the side that an empty or a full bar does not have.
        if (filled > 10) {
            QVERIFY(near(image.pixelColor(filled - 5, 3), fill));
        }
        if (filled < 190) {
            QVERIFY(!near(image.pixelColor(filled + 5, 3), fill, 20));
        }
    }

    void progressBarSweep()
    {
        ProgressBar bar(nullptr, 0, 300, 5);
        bar.resize(300, 5);
        bar.setValue(30);
        // The sweep crosses the 300 pixels in 4000 ms, so 2000 ms give 150, whatever the value of
        // 30 set before.
        bar.setBusy(true, 4000);
        m_clock.tick(10);
        m_clock.tick(2000);
        QCOMPARE(bar.filledWidth(), 150);
        // Completes the first run. The 10 ms tick after it only starts the second, in which 1000
        // ms give 300 / 4 = 75.
        m_clock.tick(2000);
        m_clock.tick(10);
        m_clock.tick(1000);
        // It loops: a quarter into the second run.
        QCOMPARE(bar.filledWidth(), 75);
        bar.setBusy(false, 4000);
        // The fill shows the value again without waiting for a tick: 30 of 300 on a bar 300 wide.
        QCOMPARE(bar.filledWidth(), 30);
        // The manager gets one more step to drop the stopped sweep before its timer is checked.
        m_clock.tick(1000);
        QVERIFY(!AnimationManager::instance()->isRunning());
    }

    void sliderValueAt_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("knob");
        QTest::addColumn<QSize>("size");
        // The rows give the maximum before the minimum, while the constructor takes the minimum
        // first.
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("minimum");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<float>("value");
        // With the knob shown, the groove of this 20 by 100 slider begins 10 from the top, and
        // vertical values grow upward: y 10 is the maximum, and y 50, the middle, is 1.3 / 2 =
        // 0.65.
        QTest::newRow("vertical, top of the groove")
            << 1 << true << QSize(20, 100) << 1.3f << 0.0f << QPoint(10, 10) << 1.3f;
        QTest::newRow("vertical, middle")
            << 1 << true << QSize(20, 100) << 1.3f << 0.0f << QPoint(10, 50) << 0.65f;
        // A press outside the groove is not pulled to the nearest end: y 5 lies beyond the top,
        // yet the value stays at 0 and does not become 1.3.
        QTest::newRow("vertical, above the groove")
            << 1 << true << QSize(20, 100) << 1.3f << 0.0f << QPoint(10, 5) << 0.0f;
        // Without a knob the whole width counts: 50 / 200 of 10000 is 2500.
        QTest::newRow("horizontal without knob")
            << 0 << false << QSize(200, 10) << 10000.0f << 0.0f << QPoint(50, 5) << 2500.0f;
        QTest::newRow("horizontal with knob")
            << 0 << true << QSize(200, 20) << 100.0f << 0.0f << QPoint(100, 10) << 50.0f;
        QTest::newRow("horizontal, left of the groove")
            << 0 << true << QSize(200, 20) << 100.0f << 0.0f << QPoint(5, 10) << 0.0f;
        // The share applies to the span above the minimum: 10 + 10 * 50 / 100 = 15.
        QTest::newRow("range above zero")
            << 0 << false << QSize(100, 10) << 20.0f << 10.0f << QPoint(50, 5) << 15.0f;
    }

    void sliderValueAt()
    {
        QFETCH(int, orientation);
        QFETCH(bool, knob);
        QFETCH(QSize, size);
        QFETCH(float, maximum);
        QFETCH(float, minimum);
        QFETCH(QPoint, point);
        QFETCH(float, value);
        Slider slider(nullptr, orientation, minimum, maximum);
        // A known start makes the signal count predictable: a row that ends at the minimum has
        // changed nothing and expects no signal.
        slider.setValue(minimum);
        slider.setKnobVisible(knob);
        slider.resize(size);
        QSignalSpy changed(&slider, &Slider::valueChanged);
        QTest::mousePress(&slider, Qt::LeftButton, {}, point);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, point);
        // The margin allows for float rounding, since values such as 1.3 and 0.65 have no exact
        // binary form.
        QVERIFY(qAbs(slider.value() - value) < 1e-4f);
        const int expected = value == minimum ? 0 : 1;
        QCOMPARE(changed.count(), expected);
        // The same value again is no change.
        QTest::mousePress(&slider, Qt::LeftButton, {}, point);
        QCOMPARE(changed.count(), expected);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, point);
    }

    void sliderKeys_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<float>("value");
        // An arrow key moves by a twentieth of the range, 10000 / 20 = 500 or 1.3 / 20 = 0.065,
        // and a page key by a fifth, 10000 / 5 = 2000.
        QTest::newRow("right, a twentieth") << 0 << 10000.0f << 5000.0f << int(Qt::Key_Right) << 5500.0f;
        QTest::newRow("left, a twentieth") << 0 << 10000.0f << 5000.0f << int(Qt::Key_Left) << 4500.0f;
        QTest::newRow("up raises a vertical one") << 1 << 1.3f << 0.65f << int(Qt::Key_Up) << 0.715f;
        QTest::newRow("down lowers it") << 1 << 1.3f << 0.65f << int(Qt::Key_Down) << 0.585f;
        QTest::newRow("page up, a fifth") << 0 << 10000.0f << 5000.0f << int(Qt::Key_PageUp) << 7000.0f;
        QTest::newRow("page down, a fifth") << 0 << 10000.0f << 5000.0f << int(Qt::Key_PageDown) << 3000.0f;
        QTest::newRow("home") << 0 << 10000.0f << 5000.0f << int(Qt::Key_Home) << 0.0f;
        QTest::newRow("end") << 1 << 1.3f << 0.2f << int(Qt::Key_End) << 1.3f;
        // 9800 + 500 and, in the next row, 0.01 - 0.065 would leave the range and are held at its
        // ends. Both still count as one change.
        QTest::newRow("kept at the top") << 0 << 10000.0f << 9800.0f << int(Qt::Key_Right) << 10000.0f;
        QTest::newRow("kept at the bottom") << 1 << 1.3f << 0.01f << int(Qt::Key_Down) << 0.0f;
    }

    void sliderKeys()
    {
        QFETCH(int, orientation);
        QFETCH(float, maximum);
        QFETCH(float, start);
        QFETCH(int, key);
        QFETCH(float, value);
        QWidget window;
        // Created first and so ahead of the tested slider in the tab order; it holds the focus
        // until Tab moves it on.
        auto* before = new Slider(&window, Slider::Horizontal, 0, 1);
        auto* slider = new Slider(&window, orientation, 0, maximum);
        slider->setValue(start);
        window.show();
        // Focus is given out only in an active window, so the focus checks would fail without this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Tab reaches it; a click does not take the focus from where it is.
        before->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(before->hasFocus());
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(slider->hasFocus());
        // The click at (1, 1) may have moved the value. It is set again before the spy exists, so
        // the count covers the key press alone.
        slider->setValue(start);
        QSignalSpy changed(slider, &Slider::valueChanged);
        QTest::keyClick(slider, Qt::Key(key));
        QVERIFY2(qAbs(slider->value() - value) < 1e-4f, qPrintable(QString::number(slider->value())));
        QCOMPARE(changed.count(), 1);
        // At an end already, the same key changes nothing.
        if (value == 0.0f || value == maximum) {
            QTest::keyClick(slider, Qt::Key(key));
            QCOMPARE(changed.count(), 1);
        }
    }

    void sliderDragAndHover()
    {
        Slider volume(nullptr, Slider::Vertical, 0, 1.3f);
        volume.resize(20, 100);
        volume.setHoverEnabled(false);
        QSignalSpy changed(&volume, &Slider::valueChanged);
        // Dragging has to be enabled first: this move changes nothing, and the same move after
        // setDragEnabled gives one signal.
        drag(&volume, QPoint(10, 50));
        QCOMPARE(changed.count(), 0);
        volume.setDragEnabled(true);
        drag(&volume, QPoint(10, 50));
        QCOMPARE(changed.count(), 1);
        QVERIFY(qAbs(volume.value() - 0.65f) < 1e-4f);
        // With hover switched off the enter event leaves no mark, while the second slider, left at
        // its default, follows enter and leave.
        enter(&volume);
        QVERIFY(!volume.isHovered());

        Slider position(nullptr, Slider::Horizontal, 0, 10000);
        position.setKnobVisible(false);
        position.resize(200, 6);
        enter(&position);
        QVERIFY(position.isHovered());
        leave(&position);
        QVERIFY(!position.isHovered());
        // Half of 10000 fills 100 of the 200 pixels, so x 50 lies inside the fill and x 150
        // outside it.
        position.setValue(5000);
        const QImage image = render(position);
        const QColor fill = guiStyle().color(ColorSlot::Accent).color();
        QVERIFY(near(image.pixelColor(50, 3), fill));
        QVERIFY(!near(image.pixelColor(150, 3), fill, 20));
    }

    void splitterBounds_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<float>("ratio");
        QTest::addColumn<QList<int>>("ranges"); // first min, first max, second min, second max
        QTest::addColumn<int>("offset");
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QRect>("second");
        QTest::addColumn<QRect>("handle");
        // A bound of -1 sets no limit.
        const QList<int> none{-1, -1, -1, -1};
        // Half of 1000 puts the boundary at 10 + 500 = 510, and the handle, 6 wide, is centred on
        // it at 510 - 3 = 507.
        QTest::newRow("half") << 0 << QRect(10, 20, 1000, 500) << 0.5f << none << 0 << QRect(10, 20, 500, 500)
                              << QRect(510, 20, 500, 500) << QRect(507, 20, 6, 500);
        // The ratio asks for 500, the first maximum cuts that to 300, and the second minimum then
        // leaves 1000 - 800 = 200.
        QTest::newRow("conflicting bounds, the last wins")
            << 0 << QRect(0, 0, 1000, 500) << 0.5f << QList<int>{-1, 300, 800, -1} << 0
            << QRect(0, 0, 200, 500) << QRect(200, 0, 800, 500) << QRect(197, 0, 6, 500);
        // The ratio gives 100, raised to 250. The offset of 2 shifts the handle alone, to 250 - 3
        // + 2 = 249; the boundary stays.
        QTest::newRow("first minimum")
            << 0 << QRect(0, 0, 1000, 500) << 0.1f << QList<int>{250, -1, -1, -1} << 2
            << QRect(0, 0, 250, 500) << QRect(250, 0, 750, 500) << QRect(249, 0, 6, 500);
        // The second widget would get 500, over its maximum of 300, so the first grows to 700.
        QTest::newRow("second maximum")
            << 0 << QRect(0, 0, 1000, 500) << 0.5f << QList<int>{-1, -1, -1, 300} << 0
            << QRect(0, 0, 700, 500) << QRect(700, 0, 300, 500) << QRect(697, 0, 6, 500);
        // Here the split runs along the height: 0.9 * 600 = 540 is cut to 450, which leaves the
        // second exactly its minimum of 150. The boundary is at 40 + 450 = 490.
        QTest::newRow("stacked call panel")
            << 1 << QRect(0, 40, 400, 600) << 0.9f << QList<int>{100, 450, 150, 500} << 0
            << QRect(0, 40, 400, 450) << QRect(0, 490, 400, 150) << QRect(0, 487, 400, 6);
    }

    void splitterBounds()
    {
        QFETCH(int, orientation);
        QFETCH(QRect, area);
        QFETCH(float, ratio);
        QFETCH(QList<int>, ranges);
        QFETCH(int, offset);
        QFETCH(QRect, first);
        QFETCH(QRect, second);
        QFETCH(QRect, handle);
        QWidget parent;
        auto* a = new QWidget(&parent);
        auto* b = new QWidget(&parent);
        auto* splitter = new Splitter(&parent, orientation, a, b, 6, offset);
        splitter->setFirstSizeRange(ranges[0], ranges[1]);
        splitter->setSecondSizeRange(ranges[2], ranges[3]);
        splitter->setRatio(ratio);
        // The area comes last, when the ranges and the ratio it is divided by are already in
        // place.
        splitter->setArea(area);
        QCOMPARE(a->geometry(), first);
        QCOMPARE(b->geometry(), second);
        QCOMPARE(splitter->geometry(), handle);
        // The line lies on the boundary between the two.
        const int line = 6 / 2 - offset;
        QCOMPARE(orientation == 0 ? splitter->x() + line : splitter->y() + line,
                 orientation == 0 ? b->x() : b->y());
    }

    void splitterRatio_data()
    {
        QTest::addColumn<float>("given");
        QTest::addColumn<float>("stored");
        QTest::newRow("above one") << 1.7f << 1.0f;
        QTest::newRow("negative") << -0.2f << 0.0f;
        // NaN compares false with both limits, so a plain range check can miss it; the expected
        // result is 0.
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 0.0f;
        QTest::newRow("inside") << 0.3f << 0.3f;
    }

    void splitterRatio()
    {
        QFETCH(float, given);
        QFETCH(float, stored);
        // The ratio is held to its limits and kept even when there are no widgets to lay out.
        Splitter splitter(nullptr, 0, nullptr, nullptr, 6, 0);
        splitter.setRatio(given);
        QCOMPARE(splitter.ratio(), stored);
    }

    void splitterSameAreaKeepsLayout()
    {
        QWidget parent;
        auto* a = new QWidget(&parent);
        auto* b = new QWidget(&parent);
        auto* splitter = new Splitter(&parent, 0, a, b, 6, 0);
        splitter->setRatio(0.5f);
        splitter->setArea(QRect(0, 0, 400, 300));
        // Moves the widget without the splitter knowing, so a new layout for the unchanged area
        // would show by undoing it. One pixel more in height does cause a layout, which gives the
        // first widget 400 / 2 = 200.
        a->setGeometry(1, 1, 10, 10);
        splitter->setArea(QRect(0, 0, 400, 300));
        QCOMPARE(a->geometry(), QRect(1, 1, 10, 10));
        splitter->setArea(QRect(0, 0, 400, 301));
        QCOMPARE(a->geometry(), QRect(0, 0, 200, 301));
    }

    void splitterDrag()
    {
        QWidget parent;
        parent.resize(1100, 500);
        auto* a = new QWidget(&parent);
        auto* b = new QWidget(&parent);
        auto* splitter = new Splitter(&parent, 0, a, b, 6, 0);
        splitter->setRatio(0.5f);
        splitter->setArea(QRect(100, 0, 1000, 500));
        QStringList log;
        connect(splitter, &Splitter::pressed, [&] { log.append("pressed"); });
        connect(splitter, &Splitter::moved, [&] { log.append("moved"); });
        connect(splitter, &Splitter::released, [&] { log.append("released"); });
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(3, 10));
        // The target is given in the parent's coordinates and mapped anew for each move, because
        // the handle travels along: (350 - 100) / 1000 = 0.25.
        drag(splitter, splitter->mapFromParent(QPoint(350, 10)));
        QCOMPARE(splitter->ratio(), 0.25f);
        QCOMPARE(a->width(), 250);
        // Beyond the area the pointer is held at its edge.
        drag(splitter, splitter->mapFromParent(QPoint(2000, 10)));
        // The area covers x 100 to 1099, so a pointer at 2000 counts as 1099, and 1099 - 100 = 999
        // keeps the ratio just below 1.
        QCOMPARE(splitter->ratio(), 999.0f / 1000.0f);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(3, 10));
        QCOMPARE(log, (QStringList{"pressed", "moved", "moved", "released"}));

        // Without widgets the handle does nothing.
        splitter->setWidgets(nullptr, nullptr);
        log.clear();
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(3, 10));
        drag(splitter, QPoint(100, 10));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(3, 10));
        QVERIFY(log.isEmpty());
    }

    void accessibility()
    {
        QWidget window;
        auto* tabs = new TabBar(&window, QSize(100, 30));
        tabs->addItem(1, "Emoji");
        tabs->addItem(2, "Gifs");
        // Selected up front, so that the state checks below find one selected and one unselected
        // tab.
        tabs->selectItem(2);
        auto* switches = new SwitchBar(&window, QSize(100, 30), 2, guiStyle().font(FontSlot::Body),
                                       guiStyle().color(ColorSlot::SecondaryText), true);
        switches->addItem(1, "Login");
        auto* slider = new Slider(&window, Slider::Horizontal, 0, 10000);
        auto* progress = new ProgressBar(&window, 0, 300, 5);
        auto* splitter = new Splitter(&window, 0, nullptr, nullptr, 6, 0);

        const QList<std::pair<QWidget*, QAccessible::Role>> roles{
            {tabs, QAccessible::PageTabList},     {tabs->items().at(0), QAccessible::PageTab},
            {switches, QAccessible::PageTabList}, {switches->items().at(0), QAccessible::PageTab},
            {slider, QAccessible::Slider},        {progress, QAccessible::ProgressBar},
            {splitter, QAccessible::Grip},
        };
        for (const auto& [widget, role] : roles) {
            // The interface stays owned by Qt's accessibility cache, so the test must not delete
            // it.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(a);
            QCOMPARE(a->role(), role);
        }
        QAccessibleInterface* tabList = QAccessible::queryAccessibleInterface(tabs);
        QCOMPARE(tabList->childCount(), 2);
        QAccessibleInterface* gifs = QAccessible::queryAccessibleInterface(tabs->items().at(1));
        // The accessible name is the label as displayed, in capitals, and not the text passed to
        // addItem.
        QCOMPARE(gifs->text(QAccessible::Name), QString("GIFS"));
        QVERIFY(gifs->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(tabs->items().at(0))->state().selected);

        QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(slider)->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->maximumValue().toFloat(), 10000.0f);
        QSignalSpy changed(slider, &Slider::valueChanged);
        // A value set through accessibility is announced like one set by the user, and 20000 is
        // held at the maximum of 10000.
        value->setCurrentValue(2500.0f);
        QCOMPARE(slider->value(), 2500.0f);
        QCOMPARE(changed.count(), 1);
        value->setCurrentValue(20000.0f);
        QCOMPARE(slider->value(), 10000.0f);

        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(progress);
        progress->setValue(150);
        QCOMPARE(bar->valueInterface()->currentValue().toFloat(), 150.0f);
        // For accessibility clients the progress is read-only: the call has no effect and the
        // value stays at 150.
        bar->valueInterface()->setCurrentValue(10.0f);
        QCOMPARE(progress->value(), 150.0f);
        progress->setBusy(true, 4000);
        QVERIFY(bar->state().busy);
        progress->setBusy(false, 4000);
    }
};

// Widgets need a full QApplication, unlike tests that get by with a guiless main.
QTEST_MAIN(TestBars)
#include "tst_bars.moc"
