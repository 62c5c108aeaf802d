/*
 * Tests the overlay scroll bar alone and inside ScrollArea: handle geometry, mouse input, fading
 * and the line at the top edge. The scroll state lives in Qt's own bar. A test sets page step,
 * range and value there and reads handle, ratio or fade state from the overlay, and mouse events
 * on the overlay come back as a new value in Qt's bar. Fades are run to their end with the shared
 * animation clock: before settle() a test sees the fade under way, after it the final visibility.
 */
#include "animationclock.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/scrollbar.h"
#include "widgetfixture.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

// Sends the event straight to the widget, so it arrives even while the bar is hidden. The buttons
// argument is the state after the event, hence none on a release, while a move claims that the
// left button is held.
void mouse(QWidget* w, QEvent::Type type, const QPoint& pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A bar of 10 x 200 over a plain scroll area whose Qt bar the test sets itself.
struct BarRig
{
    explicit BarRig(bool autoShow = true)
        : bar(Qt::Vertical, &area, autoShow)
    {
        area.resize(100, 200);
        bar.setGeometry(90, 0, 10, 200);
        // Qt does not show an explicitly hidden child along with its parent, so after area.show()
        // the bar can only appear by its own doing.
        bar.hide();
    }
    QScrollBar* qt() { return area.verticalScrollBar(); }

    // The area must stay declared before the bar: the bar's constructor gets its address, and the
    // reverse order of destruction takes the bar down first.
    QAbstractScrollArea area;
    ScrollBar bar;
};

} // namespace

class TestScrollArea : public QObject
{
    Q_OBJECT

private:
    AnimationClock m_clock;

private slots:
    void initTestCase() { loadStyle(); }
    // Runs after each test and each data row, when the local widgets are already gone, so no
    // animation carries over into the next one.
    void cleanup() { m_clock.settle(); }

    void geometry_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("pageStep");
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("handle");
        // The page is 200 of 200 + 200, half of the total, so the handle is 100 of 200 px high.
        // One step of value moves it 0.5 px, which puts value 100 at y 50.
        QTest::newRow("half the content shows") << 200 << 200 << 100 << 0.5 << QRect(0, 50, 10, 100);
        // Once the handle is raised to its least height, the ratio comes from the free track, not
        // from the page: (200 - px(24)) / 1000. The maximum then still puts the handle's bottom at
        // the end of the bar.
        QTest::newRow("a page step of 0 gives the least handle")
            << 1000 << 0 << 500 << (200.0 - px(24)) / 1000
            << QRect(0, int(500 * (200.0 - px(24)) / 1000), 10, px(24));
        // The page's true share, 10 of 10010, would be about 0.2 px of the bar, so the least
        // height applies here too.
        QTest::newRow("a tiny page") << 10000 << 10 << 0 << (200.0 - px(24)) / 10000
                                     << QRect(0, 0, 10, px(24));
    }

    void geometry()
    {
        QFETCH(int, maximum);
        QFETCH(int, pageStep);
        QFETCH(int, value);
        QFETCH(double, ratio);
        QFETCH(QRect, handle);
        BarRig rig;
        rig.qt()->setPageStep(pageStep);
        rig.qt()->setRange(0, maximum);
        rig.qt()->setValue(value);
        QCOMPARE(rig.bar.ratio(), ratio);
        QCOMPARE(rig.bar.handleRect(), handle);
    }

    void nothingToScrollHidesTheBar_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("pageStep");
        QTest::newRow("at 0") << 0 << 10;
        QTest::newRow("at 50") << 50 << 10;
        // Page and span are both 0 here, so the page's share of the total would be 0 / 0; the
        // ratio must still be 1.
        QTest::newRow("at 50 without a page") << 50 << 0;
        QTest::newRow("below 0") << -20 << 10;
    }

    // A range whose minimum is its maximum has nothing to scroll, wherever it lies.
    void nothingToScrollHidesTheBar()
    {
        QFETCH(int, at);
        QFETCH(int, pageStep);
        BarRig rig;
        rig.area.show();
        rig.qt()->setPageStep(pageStep);
        rig.qt()->setRange(0, 300);
        m_clock.settle();
        QVERIFY(rig.bar.isVisible());
        rig.qt()->setRange(at, at);
        // No settle() comes before this check: the bar has to go at once, without fading out.
        QVERIFY(rig.bar.isHidden());
        QVERIFY(rig.bar.handleRect().isEmpty());
        QCOMPARE(rig.bar.ratio(), 1.0);
        // Even an explicit request may not bring up a bar that has nothing to scroll.
        rig.bar.reveal();
        QVERIFY(rig.bar.isHidden());
    }

    void clicksOnTheTrack_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("value");
        // Range 0..600 with a page of 200 over 200 px: ratio 0.25, a handle 50 high.
        QTest::newRow("the handle's middle goes under the pointer") << 0 << 60 << 140;
        // At 600 the handle covers y 150 to 199, so y 10 is on the track. Centring would put its
        // top at 10 - 25 = -15, hence the clamp.
        QTest::newRow("near the top: clamped to 0") << 600 << 10 << 0;
        // Centring gives a top of 199 - 25 = 174, which is value 696, cut to 600.
        QTest::newRow("near the bottom: clamped to the maximum") << 0 << 199 << 600;
        QTest::newRow("on the handle: no jump") << 0 << 40 << 0;
    }

    // A press on the track centres the handle on the pointer. At y 60 the top goes to 60 - 25 =
    // 35, and 35 / 0.25 is value 140.
    void clicksOnTheTrack()
    {
        QFETCH(int, start);
        QFETCH(int, y);
        QFETCH(int, value);
        BarRig rig;
        rig.qt()->setPageStep(200);
        rig.qt()->setRange(0, 600);
        rig.qt()->setValue(start);
        mouse(&rig.bar, QEvent::MouseButtonPress, QPoint(5, y));
        QCOMPARE(rig.qt()->value(), value);
        QCOMPARE(rig.bar.handleRect().top(), int(value * 0.25));
    }

    void dragMovesTheValue()
    {
        BarRig rig;
        rig.qt()->setPageStep(200);
        rig.qt()->setRange(0, 200);
        rig.qt()->setValue(20);
        // At value 20 the handle covers y 10 to 109, so its centre is y 59. Pressing there must
        // not move anything.
        const QPoint inHandle(5, rig.bar.handleRect().center().y());
        mouse(&rig.bar, QEvent::MouseButtonPress, inHandle);
        QCOMPARE(rig.qt()->value(), 20);
        mouse(&rig.bar, QEvent::MouseMove, inHandle + QPoint(0, 30));
        // 30 px at a ratio of 0.5 are 60 steps of value, counted from the point of the press.
        QCOMPARE(rig.qt()->value(), 20 + 60);
        QCOMPARE(rig.bar.handleRect().top(), 40);
        mouse(&rig.bar, QEvent::MouseMove, inHandle + QPoint(0, 500));
        QCOMPARE(rig.qt()->value(), 200);
        mouse(&rig.bar, QEvent::MouseButtonRelease, inHandle + QPoint(0, 500));
        // This move still claims a held left button, so it is the release before it that has ended
        // the drag.
        mouse(&rig.bar, QEvent::MouseMove, inHandle);
        QCOMPARE(rig.qt()->value(), 200);
    }

    void aBarNoTallerThanTheLeastHandleStaysPut_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("as high as the least handle") << px(24);
        // Free track less the least handle would be negative here, and so would the ratio, which
        // the test requires to be at least 0.
        QTest::newRow("lower than the least handle") << px(24) / 2;
    }

    // The handle cannot move in such a bar: it fills the bar, and a press or a drag keeps the value.
    void aBarNoTallerThanTheLeastHandleStaysPut()
    {
        QFETCH(int, height);
        BarRig rig;
        rig.bar.setGeometry(90, 0, 10, height);
        rig.qt()->setPageStep(0);
        rig.qt()->setRange(0, 1000);
        rig.qt()->setValue(500);
        QVERIFY(rig.bar.ratio() >= 0.0);
        QCOMPARE(rig.bar.handleRect(), QRect(0, 0, 10, height));
        // The handle fills the bar, so the last pixel is still on the handle and the press does
        // not jump.
        mouse(&rig.bar, QEvent::MouseButtonPress, QPoint(5, height - 1));
        QCOMPARE(rig.qt()->value(), 500);
        // With no free track a pixel has no value to stand for, so even a drag far past the end
        // keeps 500.
        mouse(&rig.bar, QEvent::MouseMove, QPoint(5, height + 40));
        QCOMPARE(rig.qt()->value(), 500);
        mouse(&rig.bar, QEvent::MouseButtonRelease, QPoint(5, height + 40));
    }

    void fadesInOnRangeChangeAndOutLater()
    {
        BarRig rig;
        rig.area.show();
        rig.qt()->setRange(0, 300);
        QCOMPARE(rig.bar.animationState(), int(CVAnimatedWidget::FadingIn));
        QVERIFY(rig.bar.isHideTimerRunning());
        m_clock.settle();
        QVERIFY(rig.bar.isVisible());

        // With the pointer over the area the bar stays.
        rig.area.setAttribute(Qt::WA_UnderMouse, true);
        // Calling the timeout directly spares the test the real delay. The under-mouse attribute
        // is set by hand because no real pointer is over the area.
        rig.bar.hideTimeout();
        QVERIFY(rig.bar.isIdle());
        rig.area.setAttribute(Qt::WA_UnderMouse, false);
        rig.bar.hideTimeout();
        QCOMPARE(rig.bar.animationState(), int(CVAnimatedWidget::FadingOut));
        m_clock.settle();
        QVERIFY(rig.bar.isHidden());
    }

    // Without auto-show a new range neither shows the bar nor starts the hide timer; reveal()
    // still fades it in.
    void withoutAutoShowOnlyRevealShows()
    {
        BarRig rig(false);
        rig.area.show();
        rig.qt()->setRange(0, 300);
        QVERIFY(rig.bar.isHidden());
        QVERIFY(!rig.bar.isHideTimerRunning());
        rig.bar.reveal();
        QCOMPARE(rig.bar.animationState(), int(CVAnimatedWidget::FadingIn));
    }

    void scrollAreaLaysTheBarOverItsEdge()
    {
        ScrollArea area(nullptr, ScrollArea::NarrowBar);
        area.resize(120, 100);
        // Qt's own bars are switched off but still hold range and value, so the overlay lies over
        // the content and takes no width from it.
        QCOMPARE(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(area.frameShape(), QFrame::NoFrame);
        // Qt holds back the resize event of a hidden widget until it is shown, so the bar's
        // geometry is read only after this.
        area.show();
        QCOMPARE(area.scrollBar().geometry(), QRect(120 - px(8), 0, px(8), 100));
        QVERIFY(area.scrollBar().isHidden());
    }

    void scrollAreaEnterAndLeave()
    {
        ScrollArea area(nullptr, ScrollArea::NoAutoShow);
        area.resize(100, 100);
        auto* content = new QWidget;
        content->resize(100, 100);
        area.setWidget(content);
        area.show();
        // Content that fits shows no bar, even on enter.
        enter(&area);
        QVERIFY(area.scrollBar().isHidden());

        content->resize(100, 400);
        QVERIFY(area.verticalScrollBar()->maximum() > 0);
        QVERIFY(area.scrollBar().isHidden());
        enter(&area);
        QCOMPARE(area.scrollBar().animationState(), int(CVAnimatedWidget::FadingIn));
        m_clock.settle();
        // Leaving starts the fade at once, with no hide delay in between.
        leave(&area);
        QCOMPARE(area.scrollBar().animationState(), int(CVAnimatedWidget::FadingOut));
        m_clock.settle();
        QVERIFY(area.scrollBar().isHidden());

        // One page step from 0 stays below the maximum, so the value equals the page step.
        // Scrolling by this call also reveals the bar, although auto-show is off.
        area.triggerScrollAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(area.verticalScrollBar()->value(), area.verticalScrollBar()->pageStep());
        QCOMPARE(area.scrollBar().animationState(), int(CVAnimatedWidget::FadingIn));
        // This breaks off the fade-in just started: the bar is hidden and idle without a settle().
        area.hideScrollBar();
        QVERIFY(area.scrollBar().isHidden());
        QVERIFY(area.scrollBar().isIdle());
    }

    // A bar kept in sight shows with the area once there is something to scroll, stays through a
    // leave and the hide delay, and goes only when the content fits again.
    void aBarKeptInSightStays()
    {
        ScrollArea area(nullptr, ScrollArea::BarInSight);
        area.resize(100, 100);
        auto* content = new QWidget;
        content->resize(100, 400);
        area.setWidget(content);
        area.show();
        m_clock.settle();
        QVERIFY(area.scrollBar().isVisible());
        leave(&area);
        area.scrollBar().hideTimeout();
        m_clock.settle();
        QVERIFY(area.scrollBar().isVisible());
        QVERIFY(area.scrollBar().isIdle());

        content->resize(100, 100);
        QVERIFY(area.scrollBar().isHidden());
        content->resize(100, 400);
        m_clock.settle();
        QVERIFY(area.scrollBar().isVisible());
    }

    void topSeparatorWhileScrolled()
    {
        ScrollArea area(nullptr, ScrollArea::TopSeparator);
        QPalette white = area.palette();
        // A white window colour makes the unscrolled top row clearly different from the
        // separator's colour.
        white.setColor(QPalette::Window, Qt::white);
        area.setPalette(white);
        area.resize(100, 100);
        auto* content = new QWidget;
        content->resize(100, 400);
        // QScrollArea switches on background filling for the widget it is given, so the call that
        // turns it off has to come after this one.
        area.setWidget(content);
        // The line is drawn on the viewport, under a content that paints no background.
        content->setAutoFillBackground(false);
        area.show();
        const QColor line = guiStyle().color(ColorSlot::Separator).color();
        QVERIFY(!near(render(area, Qt::white).pixelColor(50, 0), line));
        area.setScrollValue(10);
        QVERIFY(near(render(area, Qt::white).pixelColor(50, 0), line));
    }
};

QTEST_MAIN(TestScrollArea)
#include "tst_scrollarea.moc"
