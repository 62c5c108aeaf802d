/*
 * Checks that EmojiSprites finds the right cell in the emoji sheets, scales it and paints it where
 * it is asked to. A test builds its own EmojiSprites, asks it for an entry by index and looks at
 * the returned pixmap or at a small canvas it painted on. A request that cannot be served, such as
 * an index without a cell or a sheet that is not there, must give a null pixmap and leave the
 * canvas blank. The off-thread tests also need the event loop to run, because it brings the notice
 * that a sheet is in.
 */
#include "gui/emoji/emojilist.h"
#include "gui/emoji/emojisprites.h"
#include "gui/emoji/recentemoji.h"

#include <QtTest>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace cvd::gui;

namespace {

// The place in this array is the size index the tests pass: 0 asks for 22 pixels, 3 for 17. The 72
// at index 1 equals the side of a cell in the sheets, so that size needs no scaling.
constexpr std::array<int, 4> NormalSizes = {22, 72, 27, 17};
// The %1 takes the sheet number, which counts from 1.
const QString ResourceSheets = QStringLiteral(":/images/emoji_%1.webp");

// Cuts a cell straight from the sheet, without EmojiSprites, so the expected pixels do not depend
// on the code being tested. Row and column count from 0. A sheet that fails to load gives a null
// image here.
QImage sheetCell(int sheet, int row, int column)
{
    const QImage image(ResourceSheets.arg(sheet), "WEBP");
    // The same format as in image() and canvas(): images of different formats do not compare
    // equal.
    return image.copy(column * 72, row * 72, 72, 72).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pixels of a pixmap, whatever its device-pixel ratio.
QImage image(const StylePixmap& pixmap)
{
    QImage pixels = pixmap.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The comparison should rest on the pixels alone, so a pixmap of ratio 2 is brought to the
    // ratio of the images cut from a canvas.
    pixels.setDevicePixelRatio(1.0);
    return pixels;
}

// True if every pixel is fully transparent. A null image has no pixels and counts as blank too, so
// a check for "not blank" also catches a sheet that did not load.
bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)))
                return false;
        }
    }
    return true;
}

QImage canvas(int width, int height)
{
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, isBlank() would read chance
    // values.
    result.fill(Qt::transparent);
    return result;
}

// Makes an entry that need not be in the emoji list, for indexes that emojiByIndex() is not meant
// to supply. The index is the one field set here.
EmojiEntry entryAt(int index)
{
    EmojiEntry entry;
    entry.index = index;
    return entry;
}

} // namespace

class TestEmojiSprites : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once before the other functions, so the list is there when they call
    // emojiByIndex().
    void initTestCase() { buildEmojiList(); }

    void cells_data()
    {
        // A sheet has 16 rows of 32 cells, 512 in all. Index 1700 lies 164 past the 1536 cells of
        // the first three sheets, so it is in sheet 4; 164 is 5 * 32 + 4, which gives row 5,
        // column 4.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("first") << 0 << 1 << 0 << 0;
        QTest::newRow("end of sheet 1") << 511 << 1 << 15 << 31;
        QTest::newRow("start of sheet 2") << 512 << 2 << 0 << 0;
        QTest::newRow("inside sheet 4") << 1700 << 4 << 5 << 4;
        QTest::newRow("last entry") << 3128 << 7 << 1 << 24;
    }

    // At its native size a cell is the sheet's pixels, unscaled.
    void cells()
    {
        QFETCH(int, index);
        QFETCH(int, sheet);
        QFETCH(int, row);
        QFETCH(int, column);
        EmojiSprites sprites(ResourceSheets, NormalSizes, false, 1.0f);
        const StylePixmap cell = sprites.pixmap(emojiByIndex(index), 1);
        QCOMPARE(cell.width(), 72);
        QCOMPARE(cell.height(), 72);
        const QImage expected = sheetCell(sheet, row, column);
        // Without this, two empty images could compare equal and the test would pass having shown
        // nothing.
        QVERIFY(!isBlank(expected));
        QCOMPARE(image(cell), expected);

        QImage painted = canvas(100, 90);
        QPainter painter(&painted);
        sprites.draw(painter, emojiByIndex(index), 10, 5, 1);
        painter.end();
        QCOMPARE(painted.copy(10, 5, 72, 72), expected);
        // The strips left and right of the cell must stay untouched. The cell starts at x = 10 and
        // is 72 wide, so the right strip begins at 82 and fills the remaining 18 columns.
        QVERIFY(isBlank(painted.copy(0, 0, 10, 90)));
        QVERIFY(isBlank(painted.copy(82, 0, 18, 90)));
    }

    void sizes_data()
    {
        QTest::addColumn<int>("sizeIndex");
        QTest::addColumn<int>("pixels");
        QTest::newRow("text") << 0 << 22;
        QTest::newRow("large") << 1 << 72;
        QTest::newRow("selector") << 2 << 27;
        QTest::newRow("reaction") << 3 << 17;
    }

    void sizes()
    {
        QFETCH(int, sizeIndex);
        QFETCH(int, pixels);
        EmojiSprites sprites(ResourceSheets, NormalSizes, false, 1.0f);
        // The last entry, so that scaling is also tried on the last sheet, which has fewer rows
        // than the others.
        const StylePixmap cell = sprites.pixmap(emojiByIndex(3128), sizeIndex);
        QCOMPARE(cell.pixmap().size(), QSize(pixels, pixels));
        QVERIFY(!isBlank(image(cell)));
    }

    void outside_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("sizeIndex");
        QTest::newRow("size index below") << 0 << -1;
        QTest::newRow("size index above") << 0 << 4;
        QTest::newRow("negative index") << -1 << 0;
        // The last sheet starts at index 3072 and has two rows, so 3136 = 3072 + 64 would be the
        // first cell of a third row. Index 3584 = 7 * 512 would begin an eighth sheet.
        QTest::newRow("below the last sheet's rows") << 3136 << 0;
        QTest::newRow("past the last sheet") << 3584 << 0;
    }

    void outside()
    {
        QFETCH(int, index);
        QFETCH(int, sizeIndex);
        EmojiSprites sprites(ResourceSheets, NormalSizes, false, 1.0f);
        const EmojiEntry entry = entryAt(index);
        QVERIFY(sprites.pixmap(&entry, sizeIndex).isNull());
        QVERIFY(sprites.pixmap(nullptr, 0).isNull());
        QImage painted = canvas(80, 80);
        QPainter painter(&painted);
        // Drawing takes the same bad input as the copy above and must paint nothing, not even a
        // neighbouring cell.
        sprites.draw(painter, &entry, 0, 0, sizeIndex);
        painter.end();
        QVERIFY(isBlank(painted));
    }

    void emptySize()
    {
        // A size of 0 pixels turns off that size index alone; the others still work.
        EmojiSprites sprites(ResourceSheets, {0, 72, 27, 17}, false, 1.0f);
        QVERIFY(sprites.pixmap(emojiByIndex(0), 0).isNull());
        QVERIFY(!sprites.pixmap(emojiByIndex(0), 1).isNull());
    }

    // With ratio 2 a 45-pixel cell covers 22.5 logical pixels from the given corner.
    void highDensity()
    {
        EmojiSprites sprites(ResourceSheets, {45, 144, 56, 36}, true, 2.0f);
        const StylePixmap cell = sprites.pixmap(emojiByIndex(0), 0);
        QCOMPARE(cell.pixmap().size(), QSize(45, 45));
        QCOMPARE(cell.pixmap().devicePixelRatio(), 2.0);

        QImage painted = canvas(100, 100);
        // Set before the painter is made, so that the painter works in logical coordinates of two
        // pixels each.
        painted.setDevicePixelRatio(2.0);
        QPainter painter(&painted);
        sprites.draw(painter, emojiByIndex(0), 3, 4, 0);
        painter.end();
        painted.setDevicePixelRatio(1.0);
        // The logical corner (3, 4) is pixel (6, 8). With 45 pixels each way the cell ends before
        // x = 51 and y = 53, where the two blank areas start.
        QCOMPARE(painted.copy(6, 8, 45, 45), image(cell));
        QVERIFY(isBlank(painted.copy(51, 0, 49, 100)));
        QVERIFY(isBlank(painted.copy(0, 53, 100, 47)));
    }

    void missingSheet()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Copies the sheets except number 3, which would hold indexes 1024 to 1535. Both ends of
        // that range are tried below, along with their neighbours 1023 and 1536, which must still
        // work.
        for (int n = 1; n <= 7; ++n) {
            if (n != 3)
                QVERIFY(
                    QFile::copy(ResourceSheets.arg(n), dir.filePath(QStringLiteral("emoji_%1.webp").arg(n))));
        }
        EmojiSprites sprites(dir.filePath(QStringLiteral("emoji_%1.webp")), NormalSizes, false, 1.0f);
        QVERIFY(sprites.pixmap(emojiByIndex(1024), 0).isNull());
        QVERIFY(sprites.pixmap(emojiByIndex(1535), 2).isNull());
        QVERIFY(!sprites.pixmap(emojiByIndex(1023), 0).isNull());
        QVERIFY(!sprites.pixmap(emojiByIndex(1536), 0).isNull());
        QImage painted = canvas(30, 30);
        QPainter painter(&painted);
        sprites.draw(painter, emojiByIndex(1100), 0, 0, 0);
        painter.end();
        QVERIFY(isBlank(painted));
    }

    // A sheet is prepared at a size only once an emoji of it is wanted at that size.
    void lazySheets()
    {
        EmojiSprites sprites(ResourceSheets, NormalSizes, false, 1.0f);
        QCOMPARE(sprites.preparedSheetCount(), 0);
        sprites.pixmap(emojiByIndex(0), 0);
        QCOMPARE(sprites.preparedSheetCount(), 1);
        sprites.pixmap(emojiByIndex(5), 0);
        QCOMPARE(sprites.preparedSheetCount(), 1);
        // Index 600 is in sheet 2, and index 5 is wanted at a new size. With sheet 1 at size 0
        // that makes three: the count goes by pairs of sheet and size, not by sheets.
        sprites.pixmap(emojiByIndex(600), 0);
        sprites.pixmap(emojiByIndex(5), 3);
        QCOMPARE(sprites.preparedSheetCount(), 3);
    }

    // Off the thread, the first draw paints nothing and starts the sheet; a draw while it is being
    // prepared starts nothing more; once it is in, the owner hears of it and the cell is painted.
    void offThreadFirstDraw()
    {
        EmojiSprites sprites(ResourceSheets, NormalSizes, false, 1.0f, EmojiSprites::Preparation::OffThread);
        int prepared = 0;
        sprites.setSheetPrepared([&prepared] { ++prepared; });
        QImage painted = canvas(100, 90);
        QPainter painter(&painted);
        sprites.draw(painter, emojiByIndex(1700), 10, 5, 1);
        // Index 1701 is in the same sheet at the same size as 1700, so one pending sheet serves
        // both draws.
        sprites.draw(painter, emojiByIndex(1701), 10, 5, 1);
        QVERIFY(isBlank(painted));
        QCOMPARE(sprites.pendingSheetCount(), 1);
        QCOMPARE(sprites.preparedSheetCount(), 0);

        // Runs the event loop until the notice arrives. Up to here no events were handled, which
        // is why the counts above are certain to be those before the result came in.
        QTRY_COMPARE(prepared, 1);
        QCOMPARE(sprites.pendingSheetCount(), 0);
        QCOMPARE(sprites.preparedSheetCount(), 1);
        sprites.draw(painter, emojiByIndex(1700), 10, 5, 1);
        painter.end();
        QCOMPARE(painted.copy(10, 5, 72, 72), sheetCell(4, 5, 4));
    }

    // A copy wanted while its sheet is being prepared waits for it, at the same pixels as in the
    // caller; the draw before it painted nothing, so the owner hears once that the sheet is in,
    // and the late result changes nothing more.
    void offThreadCopyWaits()
    {
        EmojiSprites inCaller(ResourceSheets, NormalSizes, false, 1.0f);
        EmojiSprites sprites(ResourceSheets, NormalSizes, false, 1.0f, EmojiSprites::Preparation::OffThread);
        int prepared = 0;
        sprites.setSheetPrepared([&prepared] { ++prepared; });
        QImage painted = canvas(30, 30);
        QPainter painter(&painted);
        sprites.draw(painter, emojiByIndex(600), 0, 0, 0);
        painter.end();
        // Returns once the sheet is ready, so nothing is pending afterwards although the event
        // loop has not run.
        const StylePixmap cell = sprites.pixmap(emojiByIndex(600), 0);
        QCOMPARE(sprites.pendingSheetCount(), 0);
        QCOMPARE(image(cell), image(inCaller.pixmap(emojiByIndex(600), 0)));
        QCoreApplication::processEvents();
        QTRY_COMPARE(prepared, 1);
        // Gives a second, late notice the chance to arrive before the count is checked again.
        QTest::qWait(0);
        QCOMPARE(prepared, 1);
        QCOMPARE(sprites.preparedSheetCount(), 1);
    }

    void startUp()
    {
        // The four sizes go in the order of the size index, so index 2 gives 27 pixels and index 4
        // is out of range. The count is one more than the last index, 3128.
        initEmoji(22, 72, 27, 17);
        QCOMPARE(emojiCount(), 3129);
        QCOMPARE(emojiPixmap(emojiByIndex(0), 2).pixmap().size(), QSize(27, 27));
        QVERIFY(emojiPixmap(emojiByIndex(0), 4).isNull());
        // Section -1 is the list of recent emoji, which has its full length from the start.
        QCOMPARE(emojiListForSection(-1)->size(), RecentEmojiCount);
    }
};

QTEST_MAIN(TestEmojiSprites)
#include "tst_emojisprites.moc"
