#include "gui/calls/callvideolayout.h"
#include "gui/calls/videowidget.h"
#include "gui/widgets/animationmanager.h"
#include "tests/gui/calls/framesource.h"
#include "tests/gui/widgetfixture.h"

#include <QtTest>

using cvd::gui::CallVideoLayout;
using cvd::gui::VideoWidget;

// The grid and strip arrangement of remote video tiles.
class TestCallVideoLayout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_parent;
    QList<VideoWidget*> m_tiles;
    QList<std::shared_ptr<FrameSource>> m_sources;
    qint64 m_now = 0;

    // n tiles; frames of the given sizes where given (an empty size: no frame yet).
    void makeTiles(int n, const QList<QSize>& frames = {})
    {
        for (int i = 0; i < n; ++i) {
            auto* tile = new VideoWidget(m_parent.get(), cvd::gui::StyleColor(Qt::black),
                                         cvd::gui::StyleColor(Qt::white), 0, i + 1);
            tile->setVideoDisabled(false);
            auto source = FrameSource::make();
            tile->setCameraRenderer(source);
            if (i < frames.size() && !frames.at(i).isEmpty()) {
                source->push(frames.at(i));
            }
            m_tiles.append(tile);
            m_sources.append(source);
        }
    }

    void advance(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 10) {
            m_now += 10;
            cvd::AnimationManager::instance()->onTimer();
        }
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        cvd::AnimationManager::instance()->setTimeSource([this] { return m_now; });
    }

    void init()
    {
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(1800, 1000);
    }

    void cleanup()
    {
        m_tiles.clear();
        m_parent.reset();
        m_sources.clear();
    }

    void gridCells_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("cell");
        QTest::newRow("one fills the area") << 1 << QSize(800, 600) << 1 << 1 << QSize(792, 592);
        QTest::newRow("two") << 2 << QSize(808, 604) << 2 << 1 << QSize(398, 596);
        QTest::newRow("five") << 5 << QSize(1600, 900) << 3 << 2 << QSize(528, 444);
        QTest::newRow("ten") << 10 << QSize(1204, 904) << 4 << 3 << QSize(296, 296);
    }

    // Every tile of the grid gets the same cell; the grid grows columns first.
    void gridCells()
    {
        QFETCH(int, count);
        QFETCH(QSize, area);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QSize, cell);
        makeTiles(count);
        CallVideoLayout layout(nullptr, m_tiles, 4);
        // The lines are built with the orientation of the previous pass (columns at first).
        layout.layout(QRect(QPoint(10, 20), area));
        layout.layout(QRect(QPoint(10, 20), area));
        QCOMPARE(layout.columns(), columns);
        QCOMPARE(layout.rows(), rows);
        for (VideoWidget* tile : std::as_const(m_tiles)) {
            QCOMPARE(tile->size(), cell);
            QVERIFY(!tile->isHidden());
            QVERIFY(QRect(QPoint(10, 20), area).contains(tile->geometry()));
        }
        QCOMPARE(m_tiles.first()->pos(), QPoint(14, 24));
    }

    // Tiles go to the shorter row, the first on ties: rows 1 3 5 and 2 4, a short row at the left.
    void gridTilesAlternateBetweenRows()
    {
        makeTiles(5);
        CallVideoLayout layout(nullptr, m_tiles, 4);
        layout.layout(QRect(0, 0, 1600, 900));
        layout.layout(QRect(0, 0, 1600, 900));
        QCOMPARE(layout.orientation(), 0);
        QCOMPARE(layout.linesUsed(), 2);
        const QList<QPoint> expected{{4, 4}, {4, 452}, {536, 4}, {536, 452}, {1068, 4}};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(m_tiles.at(i)->pos(), expected.at(i));
        }
    }

    // In the strip, tiles keep their aspect ratio, those without a frame get no length, and only
    // the tiles wholly inside are shown, centred as a group; scrolling shows the next ones.
    void stripScrollsAndCentres()
    {
        makeTiles(5, {QSize(640, 480), QSize(640, 480), QSize(), QSize(640, 480), QSize(640, 480)});
        CallVideoLayout layout(nullptr, m_tiles, 4);
        layout.setFitVideo(true);
        layout.setLineCount(1);
        const QRect area(100, 0, 500, 128);
        layout.layout(area);
        QCOMPARE(layout.orientation(), 0);
        // A tile without a frame has no length and, being the shortest, leads the line.
        QCOMPARE(layout.tileRects().first().width(), 0);
        QCOMPARE(m_tiles.at(0)->size(), QSize(160, 120));
        QVERIFY(!m_tiles.at(0)->isHidden());
        QVERIFY(!m_tiles.at(1)->isHidden());
        QVERIFY(m_tiles.at(4)->isHidden());
        QVERIFY(layout.canScrollForward());
        QVERIFY(!layout.canScrollBack());
        // Centred: as much free space left of the first shown tile as right of the last.
        QList<VideoWidget*> shown;
        for (VideoWidget* tile : std::as_const(m_tiles)) {
            if (!tile->isHidden() && tile->width() > 0) {
                shown.append(tile);
            }
        }
        const int left = shown.first()->x() - area.left();
        const int right = area.right() - shown.last()->geometry().right();
        QVERIFY2(qAbs(left - right) <= 8, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        QVERIFY(layout.contentRect().left() <= shown.first()->x());
        QVERIFY(layout.contentRect().right() >= shown.last()->geometry().right());

        layout.scrollForward();
        advance(CallVideoLayout::ScrollMs + 20);
        QVERIFY(layout.scrollOffset() > 0);
        QVERIFY(!m_tiles.at(4)->isHidden());
        QVERIFY(m_tiles.at(0)->isHidden());
        QVERIFY(layout.canScrollBack());
        QVERIFY(area.contains(m_tiles.at(4)->geometry()));
    }

    // The excluded tile with its place kept leaves a gap; without it the others close up.
    void excludedTilePlace()
    {
        makeTiles(3, {QSize(640, 480), QSize(640, 480), QSize(640, 480)});
        CallVideoLayout layout(nullptr, m_tiles, 4);
        layout.setFitVideo(true);
        layout.setLineCount(1);
        layout.setExcludedTile(m_tiles.at(1), true);
        layout.layout(QRect(0, 0, 1000, 128));
        QCOMPARE(layout.excludedTileRect().size(), QSize(160, 120));
        QCOMPARE(layout.excludedTileRect().topLeft(), QPoint(168, 4));
        QCOMPARE(m_tiles.at(2)->x() - m_tiles.at(0)->geometry().right() - 1, 4 + 160 + 4);

        layout.setExcludedTile(m_tiles.at(1), false);
        layout.layout(QRect(0, 0, 1000, 128));
        QCOMPARE(m_tiles.at(2)->x() - m_tiles.at(0)->geometry().right() - 1, 4);
    }
};

QTEST_MAIN(TestCallVideoLayout)
#include "tst_callvideolayout.moc"
