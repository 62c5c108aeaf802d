/*
 * Checks the shadow's computation and control without putting a window on screen. A small
 * synthetic corner image is turned into a profile, the profile into four band images, and each
 * pixel of these is compared with a reference that works out the same rules separately. Repainting
 * after a resize or a colour change is compared with a fresh paint at the final size. The last
 * tests put a recording object in the place of the real surfaces and compare the exact sequence of
 * calls.
 */
#include "platform/shadow/shadowbands.h"
#include "platform/shadow/shadowprofile.h"
#include "platform/shadow/shadowsurfaces.h"
#include "platform/shadow/windowshadow.h"

#include <QGuiApplication>
#include <QTest>

using namespace cvd::platform;

namespace {

// A 19 x 19 corner whose alpha values (255 minus the grey) rise over the first ten columns and
// drop after them, so the profile is ten pixels thick plus its two inset rows.
int fixtureAlpha(int x, int y)
{
    // Runs from 20 at 0,0 to 218 at 9,18. At 10,0 it is 0, which gives the tests a value that the
    // map has to raise to 1.
    return x < 10 ? 20 * (x + 1) + y : y;
}

QImage fixtureCorner()
{
    QImage corner(19, 19, QImage::Format_ARGB32);
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 19; ++x) {
            const int grey = 255 - fixtureAlpha(x, y);
            corner.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return corner;
}

// The drop shadow's drawing rules worked from the fixture's alpha values alone, as a reference
// that reads nothing the code builds: corner 19, inset 1, the map 21 x 21.
struct ReferenceShadow
{
    static constexpr int s = 19;
    static constexpr int o = 1;
    static constexpr int n = s + 2 * o;

    // The two inset rows and columns are 1; the rest is the corner, 0 counting as 1.
    static int map(int i, int j)
    {
        // Takes the row first, while fixtureAlpha() takes the column first, hence the swap. map(5,
        // 7) is fixtureAlpha(5, 3), or 20 * 6 + 3 = 123.
        return i < 2 * o || j < 2 * o ? 1 : qMax(1, fixtureAlpha(j - 2 * o, i - 2 * o));
    }

    // The non-decreasing run at the start of the map's last row.
    QList<int> profile = [] {
        QList<int> run{map(n - 1, 0)};
        for (int j = 1; j < n && map(n - 1, j) >= run.last(); ++j) {
            run.append(map(n - 1, j));
        }
        return run;
    }();
    int t = int(profile.size()) - 2 * o;

    // Top and bottom, x along the band of length L, y from the outer edge (top) or the window (bottom).
    int horizontal(bool top, int x, int y, int length) const
    {
        // The length of the corner piece at each end of the band: 19 + 1 - 10 = 10. The right end
        // mirrors the left one: in a band of 300, x = 299 becomes 0 and x = 290 becomes 9. A band
        // of 20, the shortest there is, consists of the two ends alone.
        const int e = s + o - t;
        if (x >= length - e) {
            x = length - 1 - x;
        }
        if (x < e) {
            // Columns 11 to 20 of the map, where x = 0 continues the gradient's last column. The
            // top band reads the rows downwards from 0; the bottom one reads upwards from 11 to 2.
            return top ? (y < 2 * o ? profile[0] : map(y, o + t + x)) : map(t + 2 * o - 1 - y, o + t + x);
        }
        // Past the corners only the distance to the window counts. The top band ends on
        // profile[9], 178, next to the window, while the bottom one begins there with profile[11],
        // 218. The two are thus no mirror images of each other.
        return top ? (y < 2 * o ? profile[0] : profile[y]) : profile[t + 2 * o - 1 - y];
    }

    // Right and left, x from the window (right) or the outer edge (left), y down the band of height h.
    int vertical(bool right, int x, int y, int height) const
    {
        // Turns x into the distance from the band's outer edge, so both sides share the rest: on
        // the right band x = 9 becomes 0 and x = 0 becomes 9.
        const int i = right ? t - 1 - x : x;
        if (i < o) {
            return profile[0];
        }
        // The upper piece takes 21 rows and the lower one 19, together the minimum frame of 40. At
        // that height they meet with no plain stretch between them.
        if (y < s + 2 * o) {
            return y < 2 * o ? profile[0] : map(y, o + i);
        }
        if (y >= height - s) {
            // The lower piece is read from the end: the band's last row uses map row 2, and the
            // row 19 from the end uses map row 20.
            return map(height - 1 - y + 2 * o, o + i);
        }
        return profile[o + i];
    }

    int alpha(int band, int x, int y, const QSize& bandSize) const
    {
        switch (band) {
        case ShadowBands::Top:
            return horizontal(true, x, y, bandSize.width());
        case ShadowBands::Bottom:
            return horizontal(false, x, y, bandSize.width());
        case ShadowBands::Right:
            return vertical(true, x, y, bandSize.height());
        default:
            return vertical(false, x, y, bandSize.height());
        }
    }
};

// The shown part of every band.
QList<QImage> shownParts(const ShadowBands& bands)
{
    QList<QImage> parts;
    for (int band = 0; band < 4; ++band) {
        // An image may be larger than the part in use. Cutting it to the shown size keeps old
        // pixels beyond that out of the comparison.
        parts.append(bands.image(band).copy(QRect(QPoint(0, 0), bands.geometry(band).size())));
    }
    return parts;
}

// Writes each call as a line of text into a list that belongs to the test. The shadow takes
// ownership of this object, so the test keeps only the list, which has to be declared before the
// shadow and so outlive it.
class RecordingSurfaces : public ShadowSurfaces
{
public:
    explicit RecordingSurfaces(QStringList* calls, int failAt = -1)
        : m_calls(calls)
        , m_failAt(failAt)
    {}

    bool create(int band) override
    {
        m_calls->append(QStringLiteral("create %1").arg(band));
        // The call is recorded before it fails, so a failed attempt shows up in the list too. The
        // default of -1 matches no band.
        return band != m_failAt;
    }
    void destroy(int band) override { m_calls->append(QStringLiteral("destroy %1").arg(band)); }
    void present(int band, const QImage&, const QRect& geometry) override
    {
        m_calls->append(QStringLiteral("present %1 %2,%3 %4x%5")
                            .arg(band)
                            .arg(geometry.x())
                            .arg(geometry.y())
                            .arg(geometry.width())
                            .arg(geometry.height()));
    }
    void move(int band, const QPoint& position) override
    {
        m_calls->append(QStringLiteral("move %1 %2,%3").arg(band).arg(position.x()).arg(position.y()));
    }
    void setVisible(int band, bool visible) override
    {
        m_calls->append(QStringLiteral("%1 %2").arg(visible ? "show" : "hide").arg(band));
    }
    void restack(int band) override { m_calls->append(QStringLiteral("restack %1").arg(band)); }

private:
    QStringList* m_calls;
    int m_failAt;
};

} // namespace

class TestWindowShadow : public QObject
{
    Q_OBJECT

private slots:
    void profileFromTheCorner()
    {
        const ShadowProfile profile = ShadowProfile::fromCorner(fixtureCorner(), 1.0);
        QCOMPARE(profile.cornerSize, 19);
        QCOMPARE(profile.insetStep, 1);
        QCOMPARE(profile.mapSize, 21);
        QCOMPARE(profile.thickness, 10);
        QCOMPARE(profile.edgeProfile.size(), 12);
        QCOMPARE(profile.profile(0), quint8(1));
        QCOMPARE(profile.profile(1), quint8(1));
        QCOMPARE(profile.profile(2), quint8(fixtureAlpha(0, 18)));
        QCOMPARE(profile.profile(11), quint8(fixtureAlpha(9, 18)));
        // The two inset rows and columns are 1; the rest is the corner, 0 counting as 1.
        QCOMPARE(profile.map(0, 20), quint8(1));
        QCOMPARE(profile.map(20, 1), quint8(1));
        QCOMPARE(profile.map(5, 7), quint8(fixtureAlpha(5, 3)));
        // The corner's alpha is 0 here, at column 11 of row 0, so this entry tests the raising to
        // 1 outside the inset.
        QCOMPARE(profile.map(2, 13), quint8(1));
        QCOMPARE(profile.minimumFrame(), 40);
    }

    void scaledSizes_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("corner");
        QTest::addColumn<int>("inset");
        QTest::newRow("1.0") << 1.0 << 19 << 1;
        // The exact products are 23.75 and 1.25, which round to 24 and 1. At 1.5 they are 28.5 and
        // 1.5, and both halves go up, to 29 and 2.
        QTest::newRow("1.25") << 1.25 << 24 << 1;
        QTest::newRow("1.5") << 1.5 << 29 << 2;
        QTest::newRow("2.0") << 2.0 << 38 << 2;
    }

    void scaledSizes()
    {
        QFETCH(qreal, scale);
        QFETCH(int, corner);
        QFETCH(int, inset);
        QCOMPARE(scaledShadowSize(19, scale), corner);
        QCOMPARE(scaledShadowSize(1, scale), inset);
    }

    void bandGeometry_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("top");
        QTest::addColumn<QRect>("right");
        QTest::addColumn<QRect>("bottom");
        QTest::addColumn<QRect>("left");
        // Positions count from the window's top-left corner, so the frame begins at -10,-10 and is
        // 20 larger each way.
        QTest::newRow("normal") << QSize(300, 200) << QRect(-10, -10, 320, 220) << QRect(0, -10, 300, 10)
                                << QRect(300, -10, 10, 220) << QRect(0, 200, 300, 10)
                                << QRect(-10, -10, 10, 220);
        // 5 x 8 would give a frame of 25 x 28, below the minimum of 40 in both directions. The
        // frame grows to 40 x 40, and the right and bottom bands lie at 20, away from the window's
        // real edges.
        QTest::newRow("below the minimum")
            << QSize(5, 8) << QRect(-10, -10, 40, 40) << QRect(0, -10, 20, 10) << QRect(20, -10, 10, 40)
            << QRect(0, 20, 20, 10) << QRect(-10, -10, 10, 40);
    }

    void bandGeometry()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, frame);
        QFETCH(QRect, top);
        QFETCH(QRect, right);
        QFETCH(QRect, bottom);
        QFETCH(QRect, left);
        ShadowBands bands(ShadowProfile::fromCorner(fixtureCorner(), 1.0), QSize(800, 600), 1.0, Qt::black);
        bands.update(window);
        QCOMPARE(bands.frame(), frame);
        QCOMPARE(bands.geometry(ShadowBands::Top), top);
        QCOMPARE(bands.geometry(ShadowBands::Right), right);
        QCOMPARE(bands.geometry(ShadowBands::Bottom), bottom);
        QCOMPARE(bands.geometry(ShadowBands::Left), left);
    }

    void bandPixels_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("normal") << QSize(300, 200);
        QTest::newRow("odd sizes") << QSize(333, 251);
        QTest::newRow("below the minimum") << QSize(5, 8);
    }

    void bandPixels()
    {
        QFETCH(QSize, window);
        const ReferenceShadow reference;
        // Makes sure the reference itself has the thickness meant before anything is measured
        // against it.
        QCOMPARE(reference.t, 10);
        ShadowBands bands(ShadowProfile::fromCorner(fixtureCorner(), 1.0), QSize(800, 600), 1.0,
                          QColor(10, 20, 30));
        bands.update(window);
        for (int band = 0; band < 4; ++band) {
            const QSize size = bands.geometry(band).size();
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const int alpha = qAlpha(bands.image(band).pixel(x, y));
                    const int expected = reference.alpha(band, x, y, size);
                    if (alpha != expected) {
                        QFAIL(qPrintable(QStringLiteral("band %1 at %2,%3: alpha %4, expected %5")
                                             .arg(band)
                                             .arg(x)
                                             .arg(y)
                                             .arg(alpha)
                                             .arg(expected)));
                    }
                }
            }
        }
        const int middle = bands.geometry(ShadowBands::Top).width() / 2;
        // The loop above compares alpha only, so one pixel of the top band's inner row checks the
        // colour. QColor drops the alpha when made from a pixel value, which leaves just red,
        // green and blue to compare.
        QCOMPARE(QColor(bands.image(ShadowBands::Top).pixel(middle, 9)).rgb(), QColor(10, 20, 30).rgb());
    }

    void resizesRepaintAsAFreshPaintWould_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::newRow("grow") << QList<QSize>{{300, 200}, {420, 330}};
        QTest::newRow("shrink") << QList<QSize>{{420, 330}, {300, 200}};
        QTest::newRow("from the minimum") << QList<QSize>{{10, 10}, {300, 200}};
        // Wider and taller than the 800 x 600 the bands were made for, so the images have to grow
        // on the way.
        QTest::newRow("past the bitmaps") << QList<QSize>{{300, 200}, {1900, 1300}};
        // Steps by one pixel, then goes narrower but taller at once, then the other way round.
        QTest::newRow("back and forth") << QList<QSize>{{300, 200}, {301, 201}, {250, 500}, {700, 450}};
    }

    void resizesRepaintAsAFreshPaintWould()
    {
        QFETCH(QList<QSize>, sizes);
        const ShadowProfile profile = ShadowProfile::fromCorner(fixtureCorner(), 1.0);
        ShadowBands resized(profile, QSize(800, 600), 1.0, Qt::black);
        for (const QSize& size : std::as_const(sizes)) {
            // Each size is painted over what the one before left. Corner pieces that stay where
            // the band used to end would show up against the fresh paint.
            resized.update(size);
        }
        ShadowBands fresh(profile, QSize(800, 600), 1.0, Qt::black);
        fresh.update(sizes.last());
        QCOMPARE(shownParts(resized), shownParts(fresh));
    }

    void colourChangeRepaintsEverything()
    {
        const ShadowProfile profile = ShadowProfile::fromCorner(fixtureCorner(), 1.0);
        ShadowBands bands(profile, QSize(800, 600), 1.0, Qt::black);
        bands.update(QSize(300, 200));
        bands.setColor(Qt::red);
        // An empty frame means that nothing counts as painted. Without this, the update to the
        // same size below would find no change and keep the old colour.
        QCOMPARE(bands.frame(), QRect());
        const ShadowBands::Change change = bands.update(QSize(300, 200));
        QCOMPARE(change.repainted, (std::array<bool, 4>{true, true, true, true}));
        ShadowBands fresh(profile, QSize(800, 600), 1.0, Qt::red);
        fresh.update(QSize(300, 200));
        QCOMPARE(shownParts(bands), shownParts(fresh));
    }

    void modesDriveTheSurfaces()
    {
        QStringList calls;
        WindowShadow shadow(std::make_unique<RecordingSurfaces>(&calls));
        QVERIFY(shadow.create(fixtureCorner(), 1.0, QSize(800, 600), Qt::black));
        // Drops the calls made during creation, so the lists that follow hold only what the modes
        // cause.
        calls.clear();
        // Without the native window every mode does nothing.
        shadow.update(WindowShadow::Mode::UpdateAndShow, QRect(100, 100, 300, 200));
        QVERIFY(calls.isEmpty());

        shadow.setWindowReady(true);
        shadow.update(WindowShadow::Mode::Hide);
        // The second call has to add nothing, as the bands are already hidden by then.
        shadow.update(WindowShadow::Mode::Hide);
        QCOMPARE(calls, (QStringList{"hide 0", "hide 1", "hide 2", "hide 3"}));
        calls.clear();
        shadow.update(WindowShadow::Mode::UpdateAndShow, QRect(100, 100, 300, 200));
        // All four bands get their image and place before the first one is shown, so none appears
        // with an old picture. Each is put in its place in the stack right after it is shown.
        QCOMPARE(calls,
                 (QStringList{"present 0 100,90 300x10", "present 1 400,90 10x220",
                              "present 2 100,300 300x10", "present 3 90,90 10x220", "show 0", "restack 0",
                              "show 1", "restack 1", "show 2", "restack 2", "show 3", "restack 3"}));
        QVERIFY(!shadow.isHidden());

        // A move repaints nothing.
        calls.clear();
        shadow.update(WindowShadow::Mode::Update, QRect(150, 100, 300, 200));
        QCOMPARE(calls, (QStringList{"move 0 150,90", "move 1 450,90", "move 2 150,300", "move 3 140,90"}));

        // A taller window repaints the side bands and moves the bottom one.
        calls.clear();
        shadow.update(WindowShadow::Mode::Update, QRect(150, 100, 300, 250));
        // The top band keeps both its place and its size and so has no entry at all. The bottom
        // one keeps its width, so a move to 100 + 250 = 350 is enough.
        QCOMPARE(calls,
                 (QStringList{"present 1 450,90 10x270", "move 2 150,350", "present 3 140,90 10x270"}));
    }

    void failedCreationLeavesNoShadow()
    {
        QStringList calls;
        WindowShadow shadow(std::make_unique<RecordingSurfaces>(&calls, 2));
        QVERIFY(!shadow.create(fixtureCorner(), 1.0, QSize(800, 600), Qt::black));
        // The bands made before the failure are taken down again; band 2, which failed, is not
        // destroyed, and band 3 is never tried.
        QCOMPARE(calls, (QStringList{"create 0", "create 1", "create 2", "destroy 0", "destroy 1"}));
        calls.clear();
        shadow.setWindowReady(true);
        // After a failed create() the calls have to be harmless even with the window ready, so the
        // caller can go on without a shadow.
        shadow.update(WindowShadow::Mode::UpdateAndShow, QRect(0, 0, 300, 200));
        shadow.setColor(Qt::red);
        QVERIFY(calls.isEmpty());
    }
};

QTEST_MAIN(TestWindowShadow)
#include "tst_windowshadow.moc"
