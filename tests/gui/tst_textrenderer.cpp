/*
 * Lays out short texts with RichText, then paints them into white images to examine the pixels, or
 * asks which symbol or link lies at a point. Expected places come from the same font's metrics and
 * from the text's own measuring, so there are no reference pictures to keep. The bidi level tests
 * skip RichText and call resolveBidiLevels directly. initTestCase loads the text style once,
 * before the tests ask for textFont(), and no test hands results to a later one. Coordinates are
 * whole pixels, but naturalWidth counts 1/64 pixel and has to be converted.
 */
#include "textfixture.h"

#include "gui/emoji/emojisprites.h"
#include "gui/text/bidilevels.h"
#include "gui/text/textstyle.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

using namespace cvd::gui;
using namespace cvd::gui::testing;

namespace {

// Shared by most tests here. overrideMarksDoNotReorder needs FindEntities and brings its own set,
// and hitTests uses the defaults.
constexpr RichTextOptions Options{RichTextOptions::Multiline | RichTextOptions::InlineCommands, 0, 0, 2};

// The fill is required: a new QImage holds undefined pixels, and inkBounds counts whatever is not
// exactly white as ink.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The rectangle holding every pixel that is not white.
QRect inkBounds(const QImage& image)
{
    // Starts null, and uniting a null rectangle with another gives the other one, so a blank image
    // returns null. Ink at (3,2) and (7,5) gives QRect(3, 2, 5, 4). Faint antialiased edges count
    // too.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// From the emoji's last coloured column to the first dark one after it; 0 without both.
int emojiToDots(const QImage& image)
{
    // Stays -1 when no coloured pixel turns up, as column 0 would be a valid result.
    int emojiEnd = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Picks yellow and orange: black, white and the greys between have equal red and blue,
            // so their difference is 0. The scan does not stop at a hit, which leaves the last
            // such column in emojiEnd.
            if (c.red() - c.blue() > 80) {
                emojiEnd = x;
            }
        }
    }
    if (emojiEnd < 0) {
        return 0;
    }
    for (int x = emojiEnd + 1; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Columns are the outer loop, so the first hit is the leftmost dark column. With
            // emojiEnd 40 and a dot starting at 43 the result is 3; a found gap is at least 1,
            // which keeps 0 free for "not found".
            if (qGray(image.pixel(x, y)) < 160) {
                return x - emojiEnd;
            }
        }
    }
    return 0;
}

// The three results of RichText::symbolAt as one value. In the right half of a character `after`
// is true while the position stays that of the character itself, see characterHalves.
struct Symbol
{
    quint16 position = 0;
    bool after = false;
    bool upon = false;
};

// Turns the out-parameters of RichText::symbolAt into a return value, so that a test can hold
// several lookups side by side.
Symbol symbolAt(const RichText& text, int x, int y, int width)
{
    Symbol s;
    text.symbolAt(s.position, s.after, s.upon, x, y, width);
    return s;
}

// Writes one number per UTF-16 unit, then "+" or "-" for the flag that resolveBidiLevels returns;
// plain "ab c" gives "0000-". The string is unambiguous only while levels stay below 10, so
// deepEmbeddingsStopAt61 reads the levels directly. Even levels run left to right, odd ones right
// to left.
QString levelsOf(const QString& text, bool rightToLeft)
{
    QVarLengthArray<QChar::Direction, 64> classes(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        classes[i] = text.at(i).direction();
    }
    QVarLengthArray<quint8, 64> levels(text.size());
    // Carries the paragraph's direction into the resolver: base level 0 for left to right, 1 for
    // right to left.
    BidiEmbeddingState state(rightToLeft);
    const bool bidi = resolveBidiLevels(levels.data(), classes.constData(), int(text.size()), state);
    QString result;
    for (quint8 level : levels) {
        result += QString::number(level);
    }
    return result + (bidi ? QStringLiteral("+") : QStringLiteral("-"));
}

} // namespace

// QTest calls the private slots in order of declaration, and a slot with a "_data" partner once
// for each of its rows.
class TestTextRenderer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadTextStyle(); }

    void bidiLevels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QString>("levels");
        // Both words are two letters of one UTF-16 unit each, so they take two digits in the
        // expected strings.
        const QString hebrew = QString::fromUtf8("\xD7\xA9\xD7\x9C");
        const QString arabic = QString::fromUtf8("\xD8\xB9\xD8\xB1");
        QTest::newRow("latin") << QStringLiteral("ab c") << false << QStringLiteral("0000-");
        // The second space stands between a right-to-left and a left-to-right letter, so it falls
        // back to the paragraph's level 0 instead of joining the Hebrew run.
        QTest::newRow("hebrew word between latin")
            << (QStringLiteral("a ") + hebrew + QStringLiteral(" b")) << false << QStringLiteral("001100+");
        // Latin letters cannot sit on the odd level 1 and move up to the next even one, 2.
        QTest::newRow("latin in a right-to-left paragraph")
            << QStringLiteral("ab") << true << QStringLiteral("22+");
        // Digits after Arabic letters become Arabic numbers, after Hebrew they stay European ones.
        // On level 1 both kinds go to level 2, so the two rows expect the same string.
        QTest::newRow("digits after arabic")
            << (arabic + QStringLiteral("12")) << true << QStringLiteral("1122+");
        QTest::newRow("digits after hebrew")
            << (hebrew + QStringLiteral("12")) << true << QStringLiteral("1122+");
        // A closing mark with nothing open changes no level and must not make the text count as
        // bidirectional.
        QTest::newRow("pdf without embedding") << (QStringLiteral("ab") + QChar(0x202C) + QStringLiteral("c"))
                                               << false << QStringLiteral("0000-");
        // The opening and the closing mark both take the level of the embedding, hence four ones
        // for two letters and two marks.
        QTest::newRow("rle opens level 1") << (QStringLiteral("a") + QChar(0x202B) + hebrew + QChar(0x202C))
                                           << false << QStringLiteral("01111+");
        // The zero-width space is a boundary neutral. It keeps the level of the run before it,
        // where an ordinary trailing space would drop to 0.
        QTest::newRow("zero-width space after a right-to-left run")
            << (QStringLiteral("a ") + hebrew + QChar(0x200B)) << false << QStringLiteral("00111+");
    }

    void bidiLevels()
    {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        QFETCH(QString, levels);
        QCOMPARE(levelsOf(text, rightToLeft), levels);
    }

    void deepEmbeddingsStopAt61()
    {
        // 30 RLE/LRE pairs climb to 60, the next RLE opens 61 and every further one is ignored.
        QString text;
        // RLE goes to the next odd level and LRE to the next even one, so a pair climbs by exactly
        // two: 0, 1, 2, then 3, 4 and so on.
        for (int i = 0; i < 30; ++i) {
            text += QChar(0x202B);
            text += QChar(0x202A);
        }
        text += QChar(0x202B);
        // The next odd level would be 63, above the limit of 61, so this mark may change neither
        // the level nor the count.
        text += QChar(0x202B);
        text += QStringLiteral("a");
        QVarLengthArray<QChar::Direction, 128> classes(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            classes[i] = text.at(i).direction();
        }
        QVarLengthArray<quint8, 128> levels(text.size());
        BidiEmbeddingState state(false);
        resolveBidiLevels(levels.data(), classes.constData(), int(text.size()), state);
        // Each of the 61 accepted marks raised the level by one, which is why count and level
        // agree. An ignored mark that was still counted would show up here.
        QCOMPARE(state.count, 61);
        QCOMPARE(state.level, 61u);
        // A Latin letter inside an odd level is raised to an even one, so more than 61 is allowed
        // for the last character.
        QVERIFY(levels[text.size() - 1] >= 61);
    }

    // A peer's override mark must not turn the rest of the paragraph around, so that a link
    // reads as the address it opens.
    void overrideMarksDoNotReorder_data()
    {
        QTest::addColumn<QChar>("mark");
        QTest::newRow("RLO") << QChar(0x202E);
        QTest::newRow("LRO") << QChar(0x202D);
        QTest::newRow("RLE") << QChar(0x202B);
    }

    void overrideMarksDoNotReorder()
    {
        QFETCH(QChar, mark);
        constexpr RichTextOptions Links{RichTextOptions::Multiline | RichTextOptions::FindEntities, 0, 0, 2};
        // "moc.knab" is "bank.com" backwards: under a working override the reader would see that
        // name in front of the link.
        const QString plain = QStringLiteral("Pay moc.knab https://bank.example.com/x now");
        RichText spoofed;
        // mid(4) skips "Pay ", which puts the mark directly before "moc.knab" with everything
        // after it in its reach.
        spoofed.setText(textFont(), QStringLiteral("Pay ") + mark + plain.mid(4), Links);
        RichText reference;
        reference.setText(textFont(), plain, Links);
        // The mark has to be gone from the stored text, not merely without effect when painting;
        // one leftover character would make the strings differ.
        QCOMPARE(spoofed.text(), plain);
        QCOMPARE(spoofed.links().size(), 1);
        // The two texts own separate link objects, so the contents are compared instead of the
        // pointers.
        QCOMPARE(spoofed.links().constFirst()->equals(reference.links().constFirst().data()), true);
        const auto painted = [](const RichText& text) {
            QImage image = canvas(400, 30);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            text.paint(painter, 0, 0, 400);
            return image;
        };
        QCOMPARE(painted(spoofed), painted(reference));
    }

    void emptyTextPaintsNothing()
    {
        RichText text;
        text.setText(textFont(), QString(), Options);
        QImage image = canvas(50, 20);
        QPainter painter(&image);
        const QPen pen(Qt::red);
        painter.setPen(pen);
        text.paint(painter, 0, 0, 50);
        // Painting has to hand the pen back unchanged. This is checked before end(), which resets
        // the painter's state.
        QCOMPARE(painter.pen().color(), QColor(Qt::red));
        painter.end();
        // A null rectangle means that not a single pixel changed.
        QVERIFY(inkBounds(image).isNull());
        QVERIFY(text.linkAt(1, 1, 50).isNull());
    }

    void paintStaysInsideTheMeasuredBox_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("width");
        QTest::newRow("one line") << QStringLiteral("Hello world") << 300;
        QTest::newRow("wrapped") << QStringLiteral(
                                        "The quick brown fox jumps over the lazy dog again and again")
                                 << 90;
        QTest::newRow("paragraphs") << QStringLiteral("first\nsecond line\nthird") << 300;
    }

    void paintStaysInsideTheMeasuredBox()
    {
        QFETCH(QString, source);
        QFETCH(int, width);
        const RichText text(textFont(), source, Options);
        const int height = text.heightForWidth(width);
        // The 40 spare pixels each way let ink that leaves the box show up; on a tight image it
        // would be clipped and the test would pass.
        QImage image = canvas(width + 40, height + 40);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        text.paint(painter, 10, 10, width);
        painter.end();
        const QRect ink = inkBounds(image);
        QVERIFY(!ink.isNull());
        // Glyphs may overhang by two pixels on either side: for width 90 the box covers columns 10
        // to 99 and columns 8 to 101 are accepted. Vertically there is no slack.
        QVERIFY2(QRect(8, 10, width + 4, height).contains(ink), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5")
                                                                               .arg(ink.x())
                                                                               .arg(ink.y())
                                                                               .arg(ink.width())
                                                                               .arg(ink.height())
                                                                               .arg(height)));
        // The opposite check: ink must reach the last line, so a height measured a whole line too
        // large fails as well.
        QVERIFY(ink.bottom() >= 10 + height - textFont()->height);
    }

    void selectionIsHighlighted()
    {
        const RichText text(textFont(), QStringLiteral("select me please"), Options);
        QImage plain = canvas(200, 30);
        QImage selected = canvas(200, 30);
        {
            // The inner blocks end each painter before its image is compared.
            QPainter painter(&plain);
            text.paint(painter, 0, 0, 200);
        }
        {
            QPainter painter(&selected);
            // The range is half open: in "select me please" 7 is the "m" and 9 the space after
            // "me".
            text.paint(painter, 0, 0, 200, Qt::AlignLeft, 0, -1, TextRange{7, 9});
        }
        QVERIFY(plain != selected);
        const QColor fill = currentRichTextStyle().selectionColor.color();
        bool found = false;
        for (int x = 0; x < 200 && !found; ++x) {
            // Row 2 lies near the top of the line. One pixel with more blue than red is enough,
            // since white and grey have equal parts; the test therefore relies on a bluish
            // selection colour.
            const QColor c = selected.pixelColor(x, 2);
            found = c != Qt::white && c.blue() > c.red();
        }
        QVERIFY2(found, qPrintable(fill.name()));
    }

    void elidedPaint()
    {
        const QString source =
            QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
        RichText text(textFont(), source, Options);
        // Painting elided must leave the layout as it was, so the blocks are described before and
        // compared afterwards.
        const QString before = describeBlocks(text);
        const int h = textFont()->height;
        // Five lines of room for a limit of two: a third line would be visible below 2 * h.
        QImage image = canvas(100, 5 * h);
        {
            QPainter painter(&image);
            painter.setPen(Qt::black);
            text.paintElided(painter, 0, 0, 100, 2);
        }
        const QRect ink = inkBounds(image);
        QVERIFY(!ink.isNull());
        QVERIFY(ink.bottom() < 2 * h);
        // Ink in the second line proves that the text was cut there and not already after the
        // first.
        QVERIFY(ink.bottom() >= h);
        QCOMPARE(describeBlocks(text), before);
        QCOMPARE(text.text(), source);
    }

    // An emoji at the cut of a one-line preview stays whole with the ellipsis right after it, as
    // "..." typed after it shows: when only the space after it does not fit, and when the next
    // word does not.
    void anEmojiAtTheCutStaysWhole_data()
    {
        QTest::addColumn<bool>("roomForTheSpace");
        QTest::newRow("only the emoji fits") << false;
        QTest::newRow("the next word does not fit") << true;
    }

    void anEmojiAtTheCutStaysWhole()
    {
        QFETCH(bool, roomForTheSpace);
        const EmojiMetrics& metrics = guiStyle().emoji();
        // emojiToDots looks for coloured pixels, so the sprites are set up before anything is
        // painted.
        initEmoji(metrics.textPixelSize, metrics.largePixelSize, metrics.pickerPixelSize,
                  metrics.smallPixelSize, EmojiSprites::Preparation::InCaller);
        const QString prefix =
            QStringLiteral("Please bring the forms when ") + QString::fromUtf8("\xF0\x9F\x98\x80");
        const RichText upToTheEmoji(textFont(), prefix, Options);
        const RichText text(textFont(), prefix + QStringLiteral(" you come"), Options);
        const int ellipsis = textFont()->metrics.horizontalAdvance(QStringLiteral("..."));
        // Without this extra the width holds the emoji and the dots but not the space after it.
        // With it the space fits and "you" is the first thing that does not.
        const int space = roomForTheSpace ? textFont()->spaceWidth + 1 : 0;
        // naturalWidth is in 1/64 pixel and rounded up: 1000 gives 1063 / 64 = 16. One more pixel
        // keeps rounding from cutting the emoji itself.
        const int width = (upToTheEmoji.naturalWidth() + 63) / 64 + 1 + space + ellipsis;
        const auto painted = [&](const RichText& shown, bool elided) {
            QImage image = canvas(width + 40, 3 * textFont()->height);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            if (elided) {
                shown.paintElided(painter, 0, 0, width, 1);
            } else {
                // The typed reference gets 40 pixels more so that it does not wrap at the width
                // under test.
                shown.paint(painter, 0, 0, width + 40);
            }
            return image;
        };
        const QImage image = painted(text, true);
        const QImage typed = painted(RichText(textFont(), prefix + QStringLiteral("..."), Options), false);
        // The image is wider than the limit, so dots sticking out would be seen here.
        QVERIFY(inkBounds(image).right() < width);
        const int gap = emojiToDots(image);
        QVERIFY2(gap > 0, "the emoji is drawn whole, the ellipsis after it");
        // Comparing with typed dots avoids a fixed number, which would depend on the font and the
        // emoji size.
        QCOMPARE(gap, emojiToDots(typed));
    }

    void lineBreaksAgreeWithMeasuring()
    {
        // The renderer's walk ends below exactly the height measured for the width.
        QRandomGenerator random(20261226);
        const QStringList words{QStringLiteral("a"),
                                QStringLiteral("word"),
                                QStringLiteral("longerword"),
                                QStringLiteral("x-y"),
                                QStringLiteral("mmmmmmmmmmmmmmmmmmmm"),
                                QStringLiteral("wi"),
                                QStringLiteral("\n"),
                                QStringLiteral("http://a.org/b/c"),
                                QString::fromUtf8("\xF0\x9F\x98\x80")};
        for (int round = 0; round < 150; ++round) {
            QString source;
            const int count = 1 + random.bounded(25);
            for (int i = 0; i < count; ++i) {
                source += words.at(random.bounded(int(words.size())));
                // Two times out of three a space follows; otherwise words run together and form
                // longer unbreakable or mixed pieces.
                source += random.bounded(3) ? QStringLiteral(" ") : QString();
            }
            const RichText text(textFont(), source, Options);
            // An empty text has size 0, and no position could be below that in the check further
            // down.
            if (text.isEmpty()) {
                continue;
            }
            const int width = 20 + random.bounded(300);
            const int height = text.heightForWidth(width);
            // One pixel apart vertically: the last row of the measured height must still hit a
            // character, and the next one must already be below the text. If measuring and walking
            // broke lines differently, one of the two would fail.
            const Symbol inside = symbolAt(text, -1, height - 1, width);
            const Symbol below = symbolAt(text, -1, height, width);
            QVERIFY2(inside.position < text.text().size(), qPrintable(source));
            QCOMPARE(below.position, quint16(text.text().size()));
            QVERIFY(!below.after && !below.upon);
        }
    }

    void hitTests()
    {
        RichText text;
        text.setMarkedText(textFont(), QStringLiteral("plain <a href=\"http://a.org\">link</a> end"),
                           RichTextOptions{});
        const QFontMetrics metrics(textFont()->font);
        // Three pixels into "link", so that rounding at the border to the space does not matter.
        const int linkX = metrics.horizontalAdvance(QStringLiteral("plain ")) + 3;
        const int y = textFont()->height / 2;
        QCOMPARE(text.linkAt(linkX, y, 400), text.links().at(0));
        QVERIFY(text.linkAt(2, y, 400).isNull());
        QVERIFY(text.linkAt(400, y, 400).isNull());
        RichText::LinkHolder link;
        bool overText = false;
        // linkAt cannot tell plain text from empty space, as both give null; here overText makes
        // the difference.
        text.linkStateAt(link, overText, 2, y, 400);
        QVERIFY(link.isNull());
        QVERIFY(overText);
        // Reuses the same variables, so the call also has to replace the null link of the lookup
        // before.
        text.linkStateAt(link, overText, linkX, y, 400);
        QCOMPARE(link, text.links().at(0));
        QVERIFY(overText);
    }

    void characterLookups_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("after");
        // Positions count the newline: "ab cd" is 0 to 4, the newline 5, "ef" 6 and 7, and the
        // size is 8. Right of the first line the newline itself is hit; the last line has none, so
        // its last letter is returned with `upon` false.
        QTest::addColumn<bool>("upon");
        // "ab cd\nef": lines "ab cd" and "ef" with a box of 200.
        QTest::newRow("left of the first line") << -5 << 0 << 0 << false << false;
        QTest::newRow("left of a later line") << -5 << 1 << 6 << false << false;
        QTest::newRow("first half of a") << 1 << 0 << 0 << false << true;
        QTest::newRow("right of the first line") << 190 << 0 << 5 << true << true;
        QTest::newRow("right of the last line") << 190 << 1 << 7 << true << false;
        QTest::newRow("below the text") << 5 << 5 << 8 << false << false;
    }

    void characterLookups()
    {
        QFETCH(int, x);
        QFETCH(int, line);
        QFETCH(int, position);
        QFETCH(bool, after);
        QFETCH(bool, upon);
        const RichText text(textFont(), QStringLiteral("ab cd\nef"), Options);
        const Symbol s = symbolAt(text, x, line * textFont()->height + 2, 200);
        QCOMPARE(int(s.position), position);
        QCOMPARE(s.after, after);
        QCOMPARE(s.upon, upon);
    }

    void characterHalves()
    {
        const RichText text(textFont(), QStringLiteral("mm"), Options);
        // With an advance of 12 the three lookups are at x 3, 10 and 14: the left half of the
        // first letter, its right half, and the start of the second.
        const int m = QFontMetrics(textFont()->font).horizontalAdvance(QStringLiteral("m"));
        const Symbol first = symbolAt(text, m / 4, 2, 200);
        const Symbol second = symbolAt(text, m - 2, 2, 200);
        const Symbol next = symbolAt(text, m + 2, 2, 200);
        QCOMPARE(int(first.position), 0);
        QVERIFY(!first.after);
        QCOMPARE(int(second.position), 0);
        QVERIFY(second.after);
        QCOMPARE(int(next.position), 1);
        QVERIFY(!next.after);
    }

    void trailingSkipLookup()
    {
        RichText text(textFont(), QStringLiteral("hi"), Options);
        text.setTrailingSkip(40, textFont()->height);
        // The natural width includes the 40 pixels of the skip, and >> 6 turns 1/64 pixels into
        // pixels. Ten pixels back from the right edge is thus well inside the placeholder and not
        // on the "i".
        const int x = (text.naturalWidth() >> 6) - 10;
        const Symbol s = symbolAt(text, x, 2, 400);
        // The placeholder is the line's last position.
        QCOMPARE(int(s.position), 2);
        QVERIFY(s.after);
        QVERIFY(!s.upon);
    }
};

// Creates the application object, which fonts need, before the slots run. The .moc include has to
// come after the class, as Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestTextRenderer)
#include "tst_textrenderer.moc"
