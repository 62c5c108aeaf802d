/*
 * Checks animated values and colours and the manager that steps them, on a clock that moves only
 * when a test calls tick. Starting an animation outside a step rewinds it and registers it with
 * the shared manager; the next step records the start time, and later steps compute the value from
 * the time elapsed since. That is why a short tick usually comes before the one being measured.
 * Other tests cover stopping, looping, and values started or destroyed while the manager is in a
 * step.
 */
#include "gui/style/stylecolor.h"
#include "gui/widgets/animatedcolor.h"
#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/animationmanager.h"

#include <QTest>

#include <memory>
#include <new>

using namespace cvd;
using namespace cvd::gui;

// The animation clock is driven by hand; the manager's timer is stepped by calling onTimer.
class TestAnimation : public QObject
{
    Q_OBJECT

private:
    qint64 m_now = 1000;
    AnimationManager* manager() { return AnimationManager::instance(); }
    void tick(qint64 advanceMs)
    {
        // Time moves before the step, so onTimer sees the new time. However long the advance, it
        // is a single step.
        m_now += advanceMs;
        manager()->onTimer();
    }

private slots:
    void initTestCase()
    {
        manager()->setTimeSource([this] { return m_now; });
    }

    // The manager is a singleton, so an animation left running would carry over into the next test
    // or data row.
    void cleanup() { manager()->stopAll(); }

    void easings()
    {
        // The second argument is the distance to travel and not the end value: 10 + 20 * 0.5 is
        // 20.
        QCOMPARE(easeLinear(10, 20, 0.5f), 20.0f);
        QCOMPARE(easeOutCircular(0, 100, 0.0f), 0.0f);
        QCOMPARE(easeOutCircular(0, 100, 1.0f), 100.0f);
        // Halfway, this curve gives sqrt(1 - 0.5^2) = sqrt(0.75) and the cubic one sqrt(1 - 0.5^3)
        // = sqrt(0.875).
        QCOMPARE(easeOutCircular(0, 100, 0.5f), 100.0f * std::sqrt(0.75f));
        QCOMPARE(easeOutCubicSqrt(0, 100, 0.5f), 100.0f * std::sqrt(0.875f));
    }

    void linearRunReachesEndAndIsDropped()
    {
        int calls = 0;
        AnimatedValue<int> v(easeLinear, [&] { ++calls; });
        v.animate(0, 100, 100);
        QCOMPARE(calls, 1); // rewound at once: current = from
        QCOMPARE(v.value(), 0);
        QVERIFY(manager()->isRunning());
        QVERIFY(manager()->isActive(&v));

        tick(10); // records the start time only
        QCOMPARE(calls, 1);
        // 50 of 100 ms give 50 and 49 more give 99; the last one reaches the end, which also drops
        // the value and stops the timer.
        tick(50);
        QCOMPARE(v.value(), 50);
        QCOMPARE(calls, 2);
        tick(49);
        QCOMPARE(v.value(), 99);
        QVERIFY(!v.isFinished());
        tick(1);
        QCOMPARE(v.value(), 100);
        QVERIFY(v.isFinished());
        QVERIFY(!manager()->isActive(&v));
        QVERIFY(!manager()->isRunning());
    }

    void shortDurationsRunTenMilliseconds_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-50);
        QTest::newRow("five") << qint64(5);
    }

    void shortDurationsRunTenMilliseconds()
    {
        QFETCH(qint64, duration);
        AnimatedValue<float> v;
        v.animate(0.0f, 1.0f, duration);
        tick(10);
        // Zero, negative and shorter durations are raised to 10 ms, so 5 ms are half the way.
        tick(5);
        QCOMPARE(v.value(), 0.5f);
        tick(5);
        QCOMPARE(v.value(), 1.0f);
        QVERIFY(v.isFinished());
    }

    void noCallbackWithoutVisibleChange()
    {
        int calls = 0;
        AnimatedValue<int> v(easeLinear, [&] { ++calls; });
        v.animate(0, 2, 1000);
        tick(10);
        tick(100); // 0.2 -> still 0
        QCOMPARE(calls, 1);
        // 500 of 1000 ms are over now, so 2 * 0.5 reaches 1 and the truncated int changes for the
        // first time.
        tick(400); // 1.0
        QCOMPARE(v.value(), 1);
        QCOMPARE(calls, 2);
    }

    void stopInTheMiddle()
    {
        int valueCalls = 0;
        int colorCalls = 0;
        AnimatedValue<int> v(easeLinear, [&] { ++valueCalls; });
        AnimatedColor c([&] { ++colorCalls; });
        v.animate(0, 100, 100);
        c.start(StyleColor(0, 0, 0, 255), StyleColor(200, 200, 200, 255), 100);
        tick(10);
        tick(30);
        QCOMPARE(v.value(), 30);
        // Cleared before the stop, the counters hold just what the stop and the next step cause:
        // no call for the value, one for the colour, which rests at 200 * 0.3 = 60.
        valueCalls = colorCalls = 0;
        v.stop();
        c.stop();
        tick(10);
        QCOMPARE(v.value(), 30);
        QCOMPARE(valueCalls, 0);
        QCOMPARE(c.current(), QColor(60, 60, 60));
        QCOMPARE(colorCalls, 1);
        QVERIFY(!manager()->isActive(&v));
        QVERIFY(!manager()->isActive(&c));
        QVERIFY(!manager()->isRunning());
    }

    void stopWithNoTimeLeftTakesTheEnd()
    {
        int valueCalls = 0;
        int colorCalls = 0;
        AnimatedValue<int> v(easeLinear, [&] { ++valueCalls; });
        AnimatedColor c([&] { ++colorCalls; });
        v.animate(0, 100, 100);
        c.start(StyleColor(0, 0, 0, 255), StyleColor(200, 200, 200, 255), 100);
        tick(10);
        v.stop();
        c.stop();
        valueCalls = colorCalls = 0;
        // This step goes past the 100 ms duration, so the stopped animations land on their end
        // values instead of staying where they were.
        tick(200);
        QCOMPARE(v.value(), 100);
        QCOMPARE(valueCalls, 1);
        QCOMPARE(c.current(), QColor(200, 200, 200));
        QCOMPARE(colorCalls, 1);
    }

    void loopingValue()
    {
        AnimatedValue<int> v;
        v.animate(-30, 30, 2000, true);
        tick(10);
        tick(1000);
        QCOMPARE(v.value(), 0);
        // The step that completes a cycle puts the value back to -30 without finishing it. The one
        // after it only records the new start, so 1500 of 2000 ms then give -30 + 60 * 0.75 = 15.
        tick(1000);
        QCOMPARE(v.value(), -30);
        QVERIFY(!v.isFinished());
        tick(10); // a new cycle begins
        tick(1500);
        QCOMPARE(v.value(), 15);
        QVERIFY(manager()->isActive(&v));
        v.stop();
        tick(10);
        QVERIFY(!manager()->isActive(&v));
    }

    void setValueJumps()
    {
        int calls = 0;
        AnimatedValue<short> v(easeLinear, [&] { ++calls; });
        v.animate(0, 10, 100, true);
        v.setValue(7);
        // One call comes from the rewind in animate, the other from the jump to 7.
        QCOMPARE(calls, 2);
        QCOMPARE(v.value(), short(7));
        QVERIFY(v.isFinished());
        QVERIFY(!v.isLooping());
        tick(10);
        QVERIFY(!manager()->isActive(&v));
    }

    void colorChannelsTruncate()
    {
        AnimatedColor c;
        c.start(StyleColor(0, 0, 0, 255), StyleColor(255, 255, 255, 255), 100);
        tick(10);
        tick(50);
        // 255 * 0.5 is 127.5, which is cut to 127 and not rounded up.
        QCOMPARE(c.current(), QColor(127, 127, 127, 255));
        c.setColor(StyleColor(1, 2, 3, 4));
        QCOMPARE(c.current(), QColor(1, 2, 3, 4));
        QVERIFY(c.isFinished());
    }

    void startFromACallbackJoinsAtTheNextTick()
    {
        int secondCalls = 0;
        AnimatedValue<int> second(easeLinear, [&] { ++secondCalls; });
        AnimatedValue<int> first(easeLinear, [&] {
            // Comparing with exactly 50 lets this start second in one step only; at the next tick
            // first is already at 60.
            if (first.value() == 50 && second.isFinished()) {
                second.animate(0, 10, 100);
            }
        });
        first.animate(0, 100, 100);
        tick(10);
        tick(50);
        QVERIFY(!second.isFinished());
        QCOMPARE(secondCalls, 0); // not rewound inside the step
        QVERIFY(!manager()->isActive(&second));
        tick(10); // joins, records its start
        QVERIFY(manager()->isActive(&second));
        QCOMPARE(second.value(), 0);
        tick(50);
        QCOMPARE(second.value(), 5);
    }

    void destroyedDuringAStepIsNotStepped()
    {
        // Each value's callback destroys the other, so whichever is stepped first must keep the
        // manager from stepping the destroyed one.
        std::unique_ptr<AnimatedValue<int>> a;
        std::unique_ptr<AnimatedValue<int>> b;
        int steps = 0;
        a = std::make_unique<AnimatedValue<int>>(easeLinear, [&] {
            // The rewind in animate calls this with the value 0, so the check holds the
            // destruction back until a step has moved the value.
            if (a && a->value() > 0) {
                ++steps;
                b.reset();
            }
        });
        b = std::make_unique<AnimatedValue<int>>(easeLinear, [&] {
            if (b && b->value() > 0) {
                ++steps;
                a.reset();
            }
        });
        a->animate(0, 100, 100);
        b->animate(0, 100, 100);
        tick(10);
        tick(50);
        // The value stepped first was at 50 and destroyed the other before its turn, so one
        // callback counted.
        QCOMPARE(steps, 1);
        QVERIFY(bool(a) != bool(b));
        AbstractAnimatedValue* survivor = a ? static_cast<AbstractAnimatedValue*>(a.get()) : b.get();
        tick(10);
        QVERIFY(manager()->isActive(survivor));
        a.reset();
        b.reset();
        tick(10);
        QVERIFY(!manager()->isRunning());
    }

    void newValueAtTheAddressOfOneDestroyedInAStepAnimates()
    {
        // The doomed value and its successor share one piece of storage, so the successor has the
        // address the manager knew the doomed one by.
        alignas(AnimatedValue<int>) unsigned char storage[sizeof(AnimatedValue<int>)];
        auto* doomed = new (storage) AnimatedValue<int>();
        bool destroyed = false;
        AnimatedValue<int> killer(easeLinear, [&] {
            // The flag keeps the destructor from running again: killer stays above 0 in later
            // steps, when the storage already holds the successor.
            if (!destroyed && killer.value() > 0) {
                destroyed = true;
                doomed->~AnimatedValue<int>();
            }
        });
        doomed->animate(0, 100, 100);
        killer.animate(0, 100, 100);
        tick(10);
        tick(50);
        QVERIFY(destroyed);

        auto* successor = new (storage) AnimatedValue<int>();
        successor->animate(0, 100, 100);
        tick(10);
        tick(50);
        QCOMPARE(successor->value(), 50);
        QVERIFY(manager()->isActive(successor));
        // Placement new leaves the destructor call to the test, and it must come before the
        // storage goes out of scope.
        successor->~AnimatedValue<int>();
    }

    void destroyedWhileIdleLeavesNoTrace()
    {
        {
            AnimatedValue<int> v;
            v.animate(0, 1, 100);
        }
        QVERIFY(manager()->isRunning());
        // Destroying the value leaves the timer going; the next step finds nothing to animate and
        // stops it.
        tick(10);
        QVERIFY(!manager()->isRunning());
    }

    void startAfterStopAllRestartsTheTimer()
    {
        AnimatedValue<long long> v;
        v.animate(0, 1000, 100);
        manager()->stopAll();
        QVERIFY(!manager()->isRunning());
        QVERIFY(!manager()->isActive(&v));
        v.animate(0, 1000, 100);
        QVERIFY(manager()->isRunning());
        tick(10);
        tick(100);
        QCOMPARE(v.value(), 1000LL);
    }

    void unsignedShortRunsUpward()
    {
        AnimatedValue<unsigned short> v;
        v.animate(10, 20, 100);
        tick(10);
        tick(50);
        QCOMPARE(v.value(), (unsigned short)(15));
    }
};

// A QCoreApplication is enough here, since no widget or window is created.
QTEST_GUILESS_MAIN(TestAnimation)
#include "tst_animation.moc"
