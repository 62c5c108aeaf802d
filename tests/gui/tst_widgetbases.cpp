/*
 * Tests widget fades and slides, the transparent default palette and the drawing of widget
 * shadows. RedWidget supplies a plain picture and records which animations ended, while the tests
 * move time by ticks sent through m_clock. An animation takes the first tick after its start as
 * its starting time, so a short tick goes before the ones that are measured. Results are read as
 * state, opacity, offset or pixels, with frame() rendering the animation off screen. The
 * animations share one manager, which is emptied after each test.
 */
#include "animationclock.h"
#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/cvanimatedwidget.h"
#include "gui/widgets/cvwidgetshadowimpl.h"
#include "widgetfixture.h"

#include <QPainter>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Paints itself red and records the animations it was told about.
class RedWidget : public CVAnimatedWidget
{
public:
    using CVAnimatedWidget::CVAnimatedWidget;

    QList<int> finished;
    // Sampled inside the callback, entry for entry with finished, so a test can tell whether
    // hiding came before the report.
    QList<bool> visibleWhenFinished;

protected:
    void onAnimationFinished(int kind) override
    {
        finished.append(kind);
        visibleWhenFinished.append(isVisible());
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A true result means the animation has drawn the frame; a red fill after that would cover
        // it.
        if (!paintAnimation(painter)) {
            painter.fillRect(rect(), Qt::red);
        }
    }
};

} // namespace

class TestWidgetBases : public QObject
{
    Q_OBJECT

private:
    AnimationClock m_clock;
    // Runs the animation clock far enough for any run of the tests.
    void runOut()
    {
        // The first tick only starts the run; the second, of 1000 ms, outlasts the longest
        // duration used here, 300 ms.
        m_clock.tick(10);
        m_clock.tick(1000);
    }
    // Draws only the animation's own picture and ignores the returned flag, so an idle widget
    // leaves the image transparent.
    static QImage frame(CVAnimatedWidget& w)
    {
        QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, which would remain wherever the animation paints
        // nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        w.paintAnimation(painter);
        return image;
    }

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // Runs after a failed test too, so an animation left halfway can't take ticks meant for the
    // next test.
    void cleanup() { AnimationManager::instance()->stopAll(); }

    void transparentBackground()
    {
        const CVWidget w;
        QCOMPARE(w.palette().brush(QPalette::Active, QPalette::Window).color(), QColor(Qt::transparent));
        QCOMPARE(w.palette().brush(QPalette::Disabled, QPalette::Window).color(), QColor(Qt::transparent));
    }

    void fadeInShowsChildrenAtTheEnd()
    {
        RedWidget w;
        w.resize(40, 30);
        auto* child = new QWidget(&w);
        auto* grandChild = new QWidget(child);
        w.showAnimated(QPixmap(), 250);
        QVERIFY(w.isVisible());
        QCOMPARE(w.animationState(), int(CVAnimatedWidget::FadingIn));
        // Only the direct child is hidden for the fade. The grandchild disappears along with it
        // but keeps its own flag clear, which isHidden shows and isVisible would not.
        QVERIFY(child->isHidden());
        QVERIFY(!grandChild->isHidden());
        m_clock.tick(10);
        m_clock.tick(125);
        // 125 of 250 ms gives 0.5; the 10 ms tick before it doesn't count.
        QCOMPARE(w.opacity().value(), 0.5f);
        const QImage half = frame(w);
        QVERIFY(qAlpha(half.pixel(20, 15)) > 100 && qAlpha(half.pixel(20, 15)) < 150);
        // The format is premultiplied, so pure red has a red value equal to its alpha at any
        // opacity.
        QCOMPARE(qRed(half.pixel(20, 15)), qAlpha(half.pixel(20, 15)));

        w.showAnimated(QPixmap(), 250); // already fading in: nothing
        // This completes the 250 ms only if the second call left the run alone; a restarted fade
        // would take this tick as its starting time.
        m_clock.tick(125);
        QVERIFY(w.isIdle());
        QVERIFY(!child->isHidden());
        QCOMPARE(w.finished, QList<int>{CVAnimatedWidget::FadingIn});
        QCOMPARE(frame(w).pixel(20, 15), 0u); // idle: nothing painted by the animation
    }

    void fadeOutHidesAndReportsAfterwards()
    {
        RedWidget w;
        w.resize(40, 30);
        w.show();
        w.hideAnimated(200);
        QCOMPARE(w.animationState(), int(CVAnimatedWidget::FadingOut));
        QCOMPARE(w.opacity().value(), 1.0f);
        QVERIFY(w.isVisible());
        m_clock.tick(10);
        m_clock.tick(100);
        QCOMPARE(w.opacity().value(), 0.5f);

        // A fade-in during the fade-out continues from the opacity reached, over the full time.
        w.showAnimated(QPixmap(), 200);
        QCOMPARE(w.opacity().value(), 0.5f);
        m_clock.tick(10);
        m_clock.tick(100);
        // The missing 0.5 is spread over the whole 200 ms: 0.5 + 0.5 * 100 / 200 = 0.75.
        QCOMPARE(w.opacity().value(), 0.75f);
        m_clock.tick(100);
        // The interrupted fade-out is not reported, only the fade-in that replaced it.
        QCOMPARE(w.finished, QList<int>{CVAnimatedWidget::FadingIn});

        w.hideAnimated(200);
        w.hideAnimated(200); // already fading out: nothing
        runOut();
        QVERIFY(w.isHidden());
        QCOMPARE(w.finished, (QList<int>{CVAnimatedWidget::FadingIn, CVAnimatedWidget::FadingOut}));
        // The widget is already hidden when the callback runs.
        QCOMPARE(w.visibleWhenFinished.last(), false);
    }

    void backgroundUnderTheFade()
    {
        RedWidget w;
        w.resize(20, 20);
        QPixmap background(20, 20);
        background.fill(Qt::blue);
        w.showAnimated(background, 100);
        m_clock.tick(10);
        m_clock.tick(50);
        const QRgb p = frame(w).pixel(10, 10);
        // The opaque background keeps the pixel opaque although the red on top is only half faded
        // in, so red and blue mix.
        QCOMPARE(qAlpha(p), 255);
        QVERIFY(qRed(p) > 100 && qBlue(p) > 100);
    }

    void hidingMidFadeInFinishesIt()
    {
        RedWidget w;
        w.resize(40, 30);
        auto* child = new QWidget(&w);
        w.showAnimated(QPixmap(), 250);
        m_clock.tick(10);
        m_clock.tick(50);
        w.hide();
        QVERIFY(w.isIdle());
        QVERIFY(!child->isHidden());
        QCOMPARE(w.finished, QList<int>{CVAnimatedWidget::FadingIn});
        // Hiding reports the fade as finished but sets the opacity to 0, not to the end value of a
        // full fade-in.
        QCOMPARE(w.opacity().value(), 0.0f);
    }

    void slideWithoutPreviousOnlyShows()
    {
        RedWidget w;
        w.slideTo(QPixmap(), CVAnimatedWidget::FromRight, 300);
        QVERIFY(w.isVisible());
        // Without a previous picture there is nothing to slide, so the widget shows at once and no
        // end is reported later.
        QVERIFY(w.isIdle());
        runOut();
        QVERIFY(w.finished.isEmpty());
    }

    void slides_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QPoint>("previousAtStart");
        // Direction and state are the plain enum values. The offset covers the widget's width of
        // 40 for state 3 and its height of 30 for state 4, ending at 0 or starting from it
        // depending on the side.
        QTest::newRow("from the right") << 1 << 3 << 0 << -40 << QPoint(5, 5);
        QTest::newRow("from the left") << 0 << 3 << -40 << 0 << QPoint(45, 5);
        QTest::newRow("from the top") << 2 << 4 << -30 << 0 << QPoint(5, 35);
        QTest::newRow("from the bottom") << 3 << 4 << 0 << -30 << QPoint(5, 5);
    }

    void slides()
    {
        QFETCH(int, direction);
        QFETCH(int, state);
        QFETCH(int, from);
        QFETCH(int, to);
        RedWidget w;
        w.resize(40, 30);
        QPixmap previous(40, 30);
        previous.fill(Qt::green);
        w.slideTo(previous, direction, 300);
        QCOMPARE(w.animationState(), state);
        QCOMPARE(w.slideOffset(), from);
        // At the start the previous picture fills the widget.
        QCOMPARE(frame(w).pixel(20, 15), QColor(Qt::green).rgba());
        m_clock.tick(10);
        m_clock.tick(150);
        // Halfway through, only movement is required, so the test doesn't depend on the curve of
        // the slide.
        QVERIFY(w.slideOffset() != from);
        runOut();
        QCOMPARE(w.slideOffset(), to);
        QVERIFY(w.isIdle());
        QCOMPARE(w.finished, QList<int>{state});
    }

    void cancelDropsEverything()
    {
        RedWidget w;
        w.resize(40, 30);
        auto* child = new QWidget(&w);
        w.showAnimated(QPixmap(), 250);
        w.cancelAnimation();
        QVERIFY(w.isIdle());
        // Unlike hide() in the middle of a fade, cancelling neither shows the children again nor
        // reports an end.
        QVERIFY(child->isHidden());
        runOut();
        QVERIFY(w.finished.isEmpty());
    }

    void smallShadowFrame()
    {
        CVWidgetShadowImpl shadow(true);
        QCOMPARE(shadow.shadowSize(), 8);
        shadow.updateShadow(QRect(0, 0, 100, 80), 4);
        // Unpremultiplied pixels let the colour be compared apart from the alpha.
        const QImage image = shadow.shadowPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(100, 80));
        QCOMPARE(image.pixel(50, 40), qRgba(255, 255, 255, 255));
        // The margin of 8 puts the body at x 8 to 91 and y 8 to 71, so 9 lies just inside it and
        // 7, 92 and 72 just outside.
        QCOMPARE(image.pixel(9, 40), qRgba(255, 255, 255, 255));
        // The soft edge: faint outside the body, strongest next to it, the same on all four sides.
        for (const QPoint p : {QPoint(7, 40), QPoint(92, 40), QPoint(50, 7), QPoint(50, 72)}) {
            const int a = qAlpha(image.pixel(p));
            QVERIFY2(a > 0 && a < 96, qPrintable(QString::number(a)));
            QCOMPARE(qRed(image.pixel(p)), 0);
        }
        QCOMPARE(qAlpha(image.pixel(7, 40)), qAlpha(image.pixel(92, 40)));
        QCOMPARE(qAlpha(image.pixel(50, 7)), qAlpha(image.pixel(50, 72)));
        QVERIFY(qAlpha(image.pixel(0, 40)) < qAlpha(image.pixel(7, 40)));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);

        shadow.setShadowEnabled(false);
        QCOMPARE(shadow.shadowSize(), 0);
        QImage target(100, 80, QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&target);
            shadow.paintShadow(painter);
        }
        QCOMPARE(target.pixel(50, 40), 0u);
    }

    void largeShadowAndTransparentBody()
    {
        CVWidgetShadowImpl shadow(false);
        QCOMPARE(shadow.shadowSize(), 20);
        shadow.setFillColor(StyleColor(Qt::transparent));
        shadow.updateShadow(QRect(10, 5, 200, 150), 6);
        const QImage image = shadow.shadowPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(image.pixel(100, 75)), 0);
        // With a margin of 20, column 19 is the last one outside the body, so the shadow remains
        // although the fill is transparent.
        QVERIFY(qAlpha(image.pixel(19, 75)) > 0);

        QImage target(220, 160, QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        {
            QPainter painter(&target);
            shadow.paintShadow(painter);
        }
        // The pixmap is painted at the rectangle's corner (10, 5), so its pixel (19, 75) lands on
        // (29, 80).
        QCOMPARE(qAlpha(target.pixel(29, 80)), qAlpha(image.pixel(19, 75)));
    }
};

QTEST_MAIN(TestWidgetBases)
#include "tst_widgetbases.moc"
