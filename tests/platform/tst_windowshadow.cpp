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

int alphaAt(const ShadowBands& bands, int band, int x, int y)
{
    return qAlpha(bands.image(band).pixel(x, y));
}

// The shown part of every band.
QList<QImage> shownParts(const ShadowBands& bands)
{
    QList<QImage> parts;
    for (int band = 0; band < 4; ++band) {
        parts.append(bands.image(band).copy(QRect(QPoint(0, 0), bands.geometry(band).size())));
    }
    return parts;
}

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
        QCOMPARE(profile.map(2, 13), quint8(1));
        QCOMPARE(profile.minimumFrame(), 40);
    }

    void scaledSizes_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("corner");
        QTest::addColumn<int>("inset");
        QTest::newRow("1.0") << 1.0 << 19 << 1;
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
        QTest::newRow("normal") << QSize(300, 200) << QRect(-10, -10, 320, 220) << QRect(0, -10, 300, 10)
                                << QRect(300, -10, 10, 220) << QRect(0, 200, 300, 10)
                                << QRect(-10, -10, 10, 220);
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

    void bandPixels()
    {
        const ShadowProfile profile = ShadowProfile::fromCorner(fixtureCorner(), 1.0);
        ShadowBands bands(profile, QSize(800, 600), 1.0, QColor(10, 20, 30));
        bands.update(QSize(300, 200));
        const int L = 300;
        // The straight part: the top band darkens away from its outer edge, the bottom band from
        // the window outwards.
        QCOMPARE(alphaAt(bands, ShadowBands::Top, 150, 0), 1);
        QCOMPARE(alphaAt(bands, ShadowBands::Top, 150, 9), int(profile.profile(9)));
        QCOMPARE(alphaAt(bands, ShadowBands::Bottom, 150, 0), int(profile.profile(11)));
        QCOMPARE(alphaAt(bands, ShadowBands::Bottom, 150, 9), int(profile.profile(2)));
        QCOMPARE(alphaAt(bands, ShadowBands::Right, 0, 100), int(profile.profile(10)));
        QCOMPARE(alphaAt(bands, ShadowBands::Right, 9, 100), 1);
        QCOMPARE(alphaAt(bands, ShadowBands::Left, 0, 100), 1);
        QCOMPARE(alphaAt(bands, ShadowBands::Left, 9, 100), int(profile.profile(10)));
        // The ends come from the corner map, the far end mirrored.
        QCOMPARE(alphaAt(bands, ShadowBands::Top, 0, 5), int(profile.map(5, 11)));
        QCOMPARE(alphaAt(bands, ShadowBands::Top, L - 1, 5), int(profile.map(5, 11)));
        QCOMPARE(alphaAt(bands, ShadowBands::Bottom, 3, 0), int(profile.map(11, 14)));
        QCOMPARE(alphaAt(bands, ShadowBands::Right, 9 - 4, 6), int(profile.map(6, 5)));
        QCOMPARE(alphaAt(bands, ShadowBands::Left, 4, 219), int(profile.map(2, 5)));
        QCOMPARE(alphaAt(bands, ShadowBands::Left, 0, 219), 1);
        QCOMPARE(QColor(bands.image(ShadowBands::Top).pixel(150, 9)).rgb(), QColor(10, 20, 30).rgb());
    }

    void resizesRepaintAsAFreshPaintWould_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::newRow("grow") << QList<QSize>{{300, 200}, {420, 330}};
        QTest::newRow("shrink") << QList<QSize>{{420, 330}, {300, 200}};
        QTest::newRow("from the minimum") << QList<QSize>{{10, 10}, {300, 200}};
        QTest::newRow("past the bitmaps") << QList<QSize>{{300, 200}, {1900, 1300}};
        QTest::newRow("back and forth") << QList<QSize>{{300, 200}, {301, 201}, {250, 500}, {700, 450}};
    }

    void resizesRepaintAsAFreshPaintWould()
    {
        QFETCH(QList<QSize>, sizes);
        const ShadowProfile profile = ShadowProfile::fromCorner(fixtureCorner(), 1.0);
        ShadowBands resized(profile, QSize(800, 600), 1.0, Qt::black);
        for (const QSize& size : std::as_const(sizes)) {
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
        calls.clear();
        // Without the native window every mode does nothing.
        shadow.update(WindowShadow::Mode::UpdateAndShow, QRect(100, 100, 300, 200));
        QVERIFY(calls.isEmpty());

        shadow.setWindowReady(true);
        shadow.update(WindowShadow::Mode::Hide);
        shadow.update(WindowShadow::Mode::Hide);
        QCOMPARE(calls, (QStringList{"hide 0", "hide 1", "hide 2", "hide 3"}));
        calls.clear();
        shadow.update(WindowShadow::Mode::UpdateAndShow, QRect(100, 100, 300, 200));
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
        QCOMPARE(calls,
                 (QStringList{"present 1 450,90 10x270", "move 2 150,350", "present 3 140,90 10x270"}));
    }

    void failedCreationLeavesNoShadow()
    {
        QStringList calls;
        WindowShadow shadow(std::make_unique<RecordingSurfaces>(&calls, 2));
        QVERIFY(!shadow.create(fixtureCorner(), 1.0, QSize(800, 600), Qt::black));
        QCOMPARE(calls, (QStringList{"create 0", "create 1", "create 2", "destroy 0", "destroy 1"}));
        calls.clear();
        shadow.setWindowReady(true);
        shadow.update(WindowShadow::Mode::UpdateAndShow, QRect(0, 0, 300, 200));
        shadow.setColor(Qt::red);
        QVERIFY(calls.isEmpty());
    }
};

QTEST_MAIN(TestWindowShadow)
#include "tst_windowshadow.moc"
