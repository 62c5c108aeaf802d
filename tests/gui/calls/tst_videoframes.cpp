#include "gui/calls/videorendererwrapper.h"
#include "gui/calls/videowidget.h"
#include "tests/gui/calls/framesource.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/logcapture.h"

#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using cvd::gui::VideoRendererWrapper;
using cvd::gui::VideoWidget;

namespace {

// A frame whose pixels differ from place to place, so a scaled or shifted copy shows.
QImage pattern(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 128));
        }
    }
    return image;
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// Counts a widget's paints and keeps the union of the regions they painted.
class PaintedRegions : public QObject
{
public:
    explicit PaintedRegions(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

} // namespace

// The frames of a video tile: kept without a copy while the library holds their memory, and
// drawn as they were when the whole tile was clipped to its rounded outline.
class TestVideoFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // A held frame is kept as the library's memory and released when the next frame replaces
    // it; one the wrapper refuses is not kept at all.
    void heldFrames()
    {
        VideoRendererWrapper wrapper;
        const QImage first = pattern(QSize(64, 48));
        auto hold = std::make_shared<QImage>(first);
        wrapper.onHeldFrame(hold->constBits(), size_t(hold->sizeInBytes()), 64, 48,
                            int32_t(hold->bytesPerLine()), hold);
        QCOMPARE(wrapper.frame().constBits(), hold->constBits());
        QCOMPARE(wrapper.frame(), first);
        QVERIFY(hold.use_count() > 1);

        const std::weak_ptr<QImage> released = hold;
        hold.reset();
        QVERIFY(!released.expired());
        auto next = std::make_shared<QImage>(pattern(QSize(32, 32)));
        wrapper.onHeldFrame(next->constBits(), size_t(next->sizeInBytes()), 32, 32,
                            int32_t(next->bytesPerLine()), next);
        QVERIFY(released.expired());

        // A stride too short for its width: refused and not held, and the wrapper, left without a
        // frame, holds the one before no longer.
        QVERIFY(next.use_count() > 1);
        auto refused = std::make_shared<std::vector<uint8_t>>(64 * 4 * 48);
        wrapper.onHeldFrame(refused->data(), refused->size(), 64, 48, 64 * 4 - 4, refused);
        QVERIFY(wrapper.frame().isNull());
        QCOMPARE(refused.use_count(), 1L);
        QCOMPARE(next.use_count(), 1L);
    }

    // A frame the renderer scaled is kept at its own size, the source's size standing for the
    // video's (the layout's); a source size out of range is refused like a frame's.
    void scaledFrames_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("kept");
        QTest::newRow("source larger") << QSize(640, 480) << true;
        QTest::newRow("source smaller") << QSize(80, 60) << true;
        QTest::newRow("source too small") << QSize(16, 12) << false;
        QTest::newRow("source too large") << QSize(8000, 6000) << false;
    }

    void scaledFrames()
    {
        QFETCH(QSize, source);
        QFETCH(bool, kept);
        VideoRendererWrapper wrapper;
        auto renderer = FrameSource::make();
        wrapper.setRenderer(renderer);
        const QImage shown = pattern(QSize(160, 120));
        renderer->pushScaled(shown, source);
        QCOMPARE(wrapper.frame(), kept ? shown : QImage());
        QCOMPARE(wrapper.frameSize(), kept ? source : QSize());
        QCOMPARE(wrapper.isActive(), kept);
        wrapper.setRenderer({});
    }

    // One renderer shown by several wrappers scales to the largest size asked for, or keeps the
    // source's size while any wrapper asks for none or they ask for different shapes; a wrapper
    // that goes no longer counts, and a new renderer is asked at once.
    void sizesOfOneRenderer()
    {
        auto renderer = FrameSource::make();
        VideoRendererWrapper tile;
        VideoRendererWrapper small;
        tile.setDisplaySize(QSize(320, 240));
        tile.setRenderer(renderer);
        QCOMPARE(renderer->frameSize(), QSize(320, 240));
        small.setRenderer(renderer);
        QCOMPARE(renderer->frameSize(), QSize(0, 0));
        small.setDisplaySize(QSize(160, 120));
        QCOMPARE(renderer->frameSize(), QSize(320, 240));
        tile.setDisplaySize(QSize(100, 75));
        QCOMPARE(renderer->frameSize(), QSize(160, 120));
        small.setDisplaySize(QSize(120, 120));
        QCOMPARE(renderer->frameSize(), QSize(0, 0));
        small.setDisplaySize(QSize(161, 120));
        QCOMPARE(renderer->frameSize(), QSize(161, 120));
        small.setRenderer({});
        QCOMPARE(renderer->frameSize(), QSize(100, 75));
        tile.setDisplaySize(QSize());
        QCOMPARE(renderer->frameSize(), QSize(0, 0));
        tile.setDisplaySize(QSize(200, 150));
        auto next = FrameSource::make();
        tile.setRenderer(next);
        QCOMPARE(next->frameSize(), QSize(200, 150));
        tile.setRenderer({});
    }

    void rendererErrors_data()
    {
        QTest::addColumn<bool>("screen");
        QTest::addColumn<QStringList>("logged");
        const QString text = QStringLiteral("error: vp8dec: Échec du décodage");
        QTest::newRow("camera") << false
                                << QStringList{"VideoRenderer (1) " + text, "VideoRenderer (1) " + text};
        QTest::newRow("shared screen")
            << true << QStringList{"VideoRenderer (2) " + text, "VideoRenderer (1) " + text};
    }

    // A renderer's error, in UTF-8, reaches the log of every tile that shows the renderer, with
    // the slot it shows it in; the tiles go on showing their video.
    void rendererErrors()
    {
        QFETCH(bool, screen);
        QFETCH(QStringList, logged);
        QWidget parent;
        const auto tile = [&parent] {
            auto* made = new VideoWidget(&parent, VideoWidget::Remote, cvd::gui::StyleColor(Qt::black),
                                         cvd::gui::StyleColor(Qt::white), 0);
            made->setVideoDisabled(false);
            made->setPreferredSize(QSize(320, 240), false);
            return made;
        };
        VideoWidget* shown = tile();
        VideoWidget* other = tile();
        auto source =
            FrameSource::make(screen ? cvd::rtclib::RemoteScreenRenderer : cvd::rtclib::RemoteVideoRenderer);
        if (screen) {
            shown->setScreenRenderer(source);
            shown->setScreenHidden(false);
        } else {
            shown->setCameraRenderer(source);
        }
        other->setCameraRenderer(source);
        source->push(QSize(640, 480));
        QTRY_COMPARE(shown->videoState(), int(VideoWidget::Active));
        QTRY_COMPARE(other->videoState(), int(VideoWidget::Active));
        LogCapture log;
        source->fail("vp8dec: \xc3\x89"
                     "chec du d\xc3\xa9"
                     "codage");
        QCoreApplication::processEvents();
        QStringList lines;
        for (const QString& line : log.lines()) {
            lines.append(line.section(QStringLiteral("INFO "), 1).trimmed());
        }
        QCOMPARE(lines, logged);
        QCOMPARE(shown->videoState(), int(VideoWidget::Active));
        QVERIFY(shown->hasVisibleVideo());
        QVERIFY(other->hasVisibleVideo());
        shown->detachRenderers();
        other->detachRenderers();
    }

    // A tile asks for frames of the size it shows of them, from the source's size (a covered tile
    // for its own size, the middle of the source); once they come at that size, the tile keeps its
    // size and draws the same picture. A tile whose frames are taken as a picture asks for the
    // source's size.
    void tileAsksForTheSizeItDraws_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("preferred");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<quint32>("options");
        QTest::addColumn<QSize>("asked");
        QTest::newRow("fitted") << QSize(640, 480) << QSize(320, 320) << false << quint32(0)
                                << QSize(320, 240);
        QTest::newRow("covered") << QSize(640, 480) << QSize(300, 300) << true << quint32(0)
                                 << QSize(300, 300);
        QTest::newRow("covered, enlarged")
            << QSize(320, 240) << QSize(400, 400) << true << quint32(0) << QSize(400, 400);
        QTest::newRow("fitted, never enlarged")
            << QSize(320, 240) << QSize(400, 400) << false << quint32(0) << QSize(320, 240);
        QTest::newRow("taken as a picture")
            << QSize(640, 480) << QSize(320, 320) << false << quint32(VideoWidget::FullFrames) << QSize(0, 0);
    }

    void tileAsksForTheSizeItDraws()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, preferred);
        QFETCH(bool, exact);
        QFETCH(quint32, options);
        QFETCH(QSize, asked);
        QWidget parent;
        auto* widget = new VideoWidget(&parent, VideoWidget::Remote, cvd::gui::StyleColor(Qt::black),
                                       cvd::gui::StyleColor(Qt::white), options);
        widget->setRoundedCorners(false);
        widget->setPreferredSize(preferred, exact);
        widget->setHoverEnabled(false);
        auto source = FrameSource::make();
        widget->setCameraRenderer(source);
        const QImage image = pattern(frame);
        source->pushImage(image);
        QTRY_COMPARE(widget->videoState(), int(VideoWidget::Active));
        const QSize tile = widget->size();
        const auto paint = [&] {
            QImage painted(tile, QImage::Format_ARGB32_Premultiplied);
            widget->render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
            return painted;
        };
        const QImage before = paint();
        QCOMPARE(source->frameSize(), asked);
        if (asked.isEmpty()) {
            widget->detachRenderers();
            return;
        }
        // The renderer's frame: the middle of the source in the asked shape, scaled to it.
        const QSize middle = asked.scaled(frame, Qt::KeepAspectRatio);
        const QImage cut = image.copy(QRect(
            QPoint((frame.width() - middle.width()) / 2, (frame.height() - middle.height()) / 2), middle));
        source->pushScaled(cut.scaled(asked, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), frame);
        QCOMPARE(widget->videoFrameSize(), frame);
        QCOMPARE(widget->size(), tile);
        const QImage after = paint();
        QCOMPARE(source->frameSize(), asked);
        const int difference = largestDifference(before, after);
        QVERIFY2(difference <= 6, qPrintable(QStringLiteral("differs by %1").arg(difference)));
        widget->detachRenderers();
    }

    void paintedTile_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("preferred");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<bool>("squareBottom");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<QSize>("resized");
        QTest::newRow("rounded, fitted")
            << QSize(640, 480) << QSize(320, 320) << false << true << false << 1.0 << QSize();
        QTest::newRow("rounded, covered")
            << QSize(640, 480) << QSize(300, 300) << true << true << false << 1.0 << QSize();
        QTest::newRow("rounded, covered and enlarged")
            << QSize(320, 240) << QSize(400, 400) << true << true << false << 1.0 << QSize();
        QTest::newRow("rounded, at the frame's own size")
            << QSize(320, 240) << QSize(320, 240) << true << true << false << 1.0 << QSize();
        QTest::newRow("square bottom")
            << QSize(640, 480) << QSize(320, 240) << true << true << true << 1.0 << QSize();
        QTest::newRow("square bottom, at the frame's own size")
            << QSize(320, 240) << QSize(320, 240) << true << true << true << 1.0 << QSize();
        QTest::newRow("square corners")
            << QSize(640, 480) << QSize(320, 240) << true << false << false << 1.0 << QSize();
        QTest::newRow("fitted in a wider tile")
            << QSize(640, 480) << QSize(320, 320) << false << true << false << 1.0 << QSize(400, 240);
        QTest::newRow("covered, fading")
            << QSize(640, 480) << QSize(320, 240) << true << false << false << 0.5 << QSize();
    }

    // The tile's picture is what drawing the whole frame through the rounded outline gives: the
    // corners cut and transparent, the frame scaled and centred, the straight edges whole.
    void paintedTile()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, preferred);
        QFETCH(bool, exact);
        QFETCH(bool, rounded);
        QFETCH(bool, squareBottom);
        QFETCH(qreal, opacity);
        QFETCH(QSize, resized);
        const int radius = 12;
        QWidget parent;
        auto* widget = new VideoWidget(&parent, VideoWidget::Remote, cvd::gui::StyleColor(Qt::black),
                                       cvd::gui::StyleColor(Qt::white));
        widget->setRoundedCorners(rounded);
        widget->setSquareBottom(squareBottom);
        widget->setCornerRadius(radius);
        widget->setPreferredSize(preferred, exact);
        widget->setHoverEnabled(false);
        widget->setOpacity(float(opacity));
        auto source = FrameSource::make();
        widget->setCameraRenderer(source);
        const QImage image = pattern(frame);
        source->pushImage(image);
        QTRY_COMPARE(widget->videoState(), int(VideoWidget::Active));
        if (resized.isValid()) {
            // As a layout places it: a fitted frame leaves the tile's background beside it.
            widget->resize(resized);
        }
        const QSize tile = widget->size();
        QVERIFY(!tile.isEmpty());
        const auto paint = [&] {
            QImage painted(tile, QImage::Format_ARGB32_Premultiplied);
            painted.fill(Qt::transparent);
            widget->render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
            return painted;
        };
        const QImage painted = paint();

        QImage expected(tile, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setOpacity(opacity);
            const QRect r(QPoint(), tile);
            if (rounded) {
                QPainterPath clip;
                clip.addRoundedRect(squareBottom ? r.adjusted(0, 0, 0, radius) : r, radius, radius);
                p.setClipPath(clip);
            }
            p.fillRect(r, Qt::black);
            QSize s = frame.scaled(tile, exact ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
            if (!exact && (s.width() > frame.width() || s.height() > frame.height())) {
                s = frame;
            }
            const QRect target(r.left() + (r.width() - s.width()) / 2,
                               r.top() + (r.height() - s.height()) / 2, s.width(), s.height());
            p.drawImage(target, image.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        const int difference = largestDifference(painted, expected);
        QVERIFY2(difference <= 6, qPrintable(QStringLiteral("differs by %1").arg(difference)));
        // A fading tile lets what lies under it show through, its background too.
        const int opaque = qRound(255 * (1.0 - (1.0 - opacity) * (1.0 - opacity)));
        QCOMPARE(qAlpha(painted.pixel(0, 0)), rounded ? 0 : opaque);
        QCOMPARE(qAlpha(painted.pixel(tile.width() - 1, 0)), rounded ? 0 : opaque);
        QCOMPARE(qAlpha(painted.pixel(0, tile.height() - 1)), rounded && !squareBottom ? 0 : opaque);
        QCOMPARE(qAlpha(painted.pixel(tile.width() / 2, 0)), opaque);
        widget->detachRenderers();
    }

    void whatLiesUnderTheTile_data()
    {
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("shows");
        QTest::newRow("square corners") << false << 1.0 << QColor(Qt::black) << false;
        QTest::newRow("rounded corners") << true << 1.0 << QColor(Qt::black) << true;
        QTest::newRow("fading") << false << 0.5 << QColor(Qt::black) << true;
        QTest::newRow("translucent background") << false << 1.0 << QColor(0, 0, 0, 128) << true;
    }

    // A tile that covers all of itself with opaque pixels leaves the widget under it unpainted as
    // its frames come; rounded corners, a fading tile or a translucent background show it.
    void whatLiesUnderTheTile()
    {
        QFETCH(bool, rounded);
        QFETCH(qreal, opacity);
        QFETCH(QColor, background);
        QFETCH(bool, shows);
        QWidget parent;
        parent.resize(400, 300);
        auto* tile = new VideoWidget(&parent, VideoWidget::Remote, cvd::gui::StyleColor(background),
                                     cvd::gui::StyleColor(Qt::white));
        tile->setRoundedCorners(rounded);
        tile->setOpacity(float(opacity));
        tile->setHoverEnabled(false);
        tile->setPreferredSize(QSize(320, 240), true);
        tile->move(40, 30);
        PaintedRegions under(&parent);
        const PaintedRegions painted(tile);
        auto source = FrameSource::make();
        tile->setCameraRenderer(source);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QImage frame = pattern(QSize(320, 240));
        source->pushImage(frame);
        QTRY_COMPARE(tile->videoState(), int(VideoWidget::Active));
        QTRY_VERIFY(painted.paints > 0);
        under.painted = QRegion();
        for (int i = 0; i < 3; ++i) {
            const int before = painted.paints;
            source->pushImage(frame);
            QTRY_VERIFY(painted.paints > before);
        }
        QCOMPARE(under.painted.intersects(tile->geometry()), shows);
        tile->detachRenderers();
    }
};

QTEST_MAIN(TestVideoFrames)
#include "tst_videoframes.moc"
