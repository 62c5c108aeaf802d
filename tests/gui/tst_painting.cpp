/*
 * Tests the painting helpers by drawing onto transparent images and then reading single pixels,
 * painted widths and bounding boxes. Alpha above zero means that something was painted, so the
 * tests can find edges and gaps without stored reference pictures. Expected colours come mostly
 * from the loaded style, which is set up again before each test. Photos are built in memory in two
 * kinds, one carrying its image bytes and one with just a location; the first is painted twice
 * with a wait between, since its picture appears after a decode on another thread.
 */
#include "base/objects/avatarowner.h"
#include "base/objects/avatarprovider.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvbookmarks.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvphotomedia.h"
#include "core/globalconfig.h"
#include "gui/style/avatarcolor.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/sessionrowpainting.h"
#include "gui/style/shapepainting.h"
#include "gui/style/themeresources.h"
#include "tests/base/support/photodecodes.h"
#include "tl/generated/tl.h"
#include "widgetfixture.h"

#include <QBuffer>

#include <QPainter>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// A provider without a photo: initials on placeholder colour 3.
class Initials : public base::AvatarProvider
{
public:
    // An empty photo pointer sends the painters down the initials path.
    QSharedPointer<base::AbstractPhoto> photo(int) override { return {}; }
    // The two tables answer with different colours, so a painter asking for the wrong table would
    // show colour 5 where the tests expect 3.
    int placeholderColor(quint8 table) const override { return table == 0 ? 3 : 5; }
    QString avatarText() const override { return QStringLiteral("AB"); }
};

QImage canvas(int w, int h)
{
    // A new QImage has undefined contents, so the fill is needed before any test can take nonzero
    // alpha as a sign of painting.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The painted columns of a row.
int paintedWidth(const QImage& image, int y)
{
    // Counts painted pixels, not the distance between the outer ones: a hole in the row makes the
    // result smaller.
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

// The bounding box of the painted pixels inside the area, empty when nothing is painted there.
QRect paintedBounds(const QImage& image, const QRect& area)
{
    // Uniting with a null rectangle gives the other rectangle, so the first painted pixel becomes
    // the initial bounds. The area has to lie within the image, as it is read without clipping.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// The colour of the most opaque pixel in the area: the pen colour of the text painted there.
QColor strongestColour(const QImage& image, const QRect& area)
{
    // Starting at alpha zero with a strict comparison keeps the first of several equally opaque
    // pixels. An area without paint yields black.
    QRgb strongest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) > qAlpha(strongest)) {
                strongest = image.pixel(x, y);
            }
        }
    }
    return QColor::fromRgb(qRed(strongest), qGreen(strongest), qBlue(strongest));
}

// Text edges are blended, so even the strongest glyph pixel may miss the pen colour slightly. Each
// channel may differ by up to 6: 249 against 255 passes, 248 does not. Alpha is not compared.
bool closeColours(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 6 && qAbs(a.green() - b.green()) <= 6 && qAbs(a.blue() - b.blue()) <= 6;
}

// A photo whose bytes came with the schema object: a solid square of the colour.
tl::Ptr<tl::TL_photo> cachedPhoto(const char* type, int width, QColor color)
{
    QImage image(width, width, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes into bytes through the pointer, so bytes must outlive it and holds the
    // encoded picture once save() returns. PNG is lossless, which lets the tests compare the
    // colour exactly after decoding.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto location = tl::Ptr<tl::TL_fileLocation>::create();
    location->fileId = width;
    auto size = tl::Ptr<tl::TL_photoSizeCached>::create();
    size->type = type;
    size->location = location;
    size->width = width;
    size->height = width;
    size->bytes = tl::core::TLstring::fromBytes(bytes);
    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = 11;
    photo->sizes = {size};
    return photo;
}

// Uses the plain size type, which carries a location and dimensions but no picture data, so
// painting must fall back to a placeholder. Its photo id differs from that of cachedPhoto(),
// keeping the two apart.
tl::Ptr<tl::TL_photo> remotePhoto(const char* type, int width)
{
    auto location = tl::Ptr<tl::TL_fileLocation>::create();
    location->fileId = width;
    auto size = tl::Ptr<tl::TL_photoSize>::create();
    size->type = type;
    size->location = location;
    size->width = width;
    size->height = width;
    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = 12;
    photo->sizes = {size};
    return photo;
}

} // namespace

// The painters are ended before pixels are read in the tests that draw inline. Most probe points
// are chosen away from text and curved edges, where the colour is exact and does not depend on
// glyph shapes.
class TestPainting : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so a row does
    // not start from the style its predecessor installed.
    void init() { widgetfixture::loadStyle(); }

    void counterBadgeWidth_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        // A single digit gets the minimum width of 18; longer text widens the badge. The last row
        // uses index 2, which the test pairs with a scale of 1.25, so the same 18 passed in grows
        // with the scale.
        QTest::newRow("one digit") << 1 << QStringLiteral("7") << 18;
        QTest::newRow("two digits") << 1 << QStringLiteral("12") << 24;
        QTest::newRow("three digits at 125%") << 2 << QStringLiteral("123") << 33;
    }

    void counterBadgeWidth()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, width);
        config::setUiScaleIndex(quint8(index));
        setGuiStyle(index == 2 ? 1.25f : 1.0f);
        // The colours go into whatever guiStyle() returns at this moment, so this has to follow
        // setGuiStyle(), or the style for the new scale would be left without them.
        loadStyleColors(guiStyle());
        QImage image = canvas(100, 40);
        QPainter painter(&image);
        const StyleColor red(Qt::red);
        const int length = paintCounterBadge(painter, QPoint(90, 5), 4, 18, 18, StyleFont(11, 0, 0), text, 2,
                                             red, StyleColor(Qt::white), StyleColor());
        painter.end();
        QCOMPARE(length, int(text.size()));
        // Row 14 crosses the badge at about half its height. For the 18 wide badge, the painted
        // columns are 73 to 90, so the anchor column itself belongs to the badge and 91 is the
        // first clear one.
        QCOMPARE(paintedWidth(image, 14), width);
        QVERIFY(qAlpha(image.pixel(90, 14)) > 0); // the right edge sits at the anchor
        QCOMPARE(qAlpha(image.pixel(91, 14)), 0);
    }

    void counterBadgeAnchorsAndEmptyText()
    {
        QImage image = canvas(100, 60);
        QPainter painter(&image);
        const StyleColor red(Qt::red);
        // Empty text must return length 0 and leave the canvas untouched, rather than drawing an
        // empty badge of minimum width.
        QCOMPARE(paintCounterBadge(painter, QPoint(50, 30), 4, 18, 18, StyleFont(11, 0, 0), QString(), 0, red,
                                   StyleColor(Qt::white), StyleColor()),
                 0);
        QCOMPARE(paintedWidth(image, 30), 0);
        // Anchor 5 takes the point as the middle of the left edge. With height 10 and minimum
        // width 20 around (50, 30), the badge covers rows 25 to 34 and columns 50 to 69, and the
        // probes below sit just inside and just outside those limits.
        paintCounterBadge(painter, QPoint(50, 30), 0, 10, 20, StyleFont(8, 0, 0), QStringLiteral("1"), 5, red,
                          StyleColor(Qt::white), StyleColor());
        painter.end();
        QVERIFY(!painter.isActive());
        QVERIFY(qAlpha(image.pixel(50, 25)) > 0);
        QCOMPARE(qAlpha(image.pixel(49, 30)), 0);
        QCOMPARE(qAlpha(image.pixel(50, 24)), 0);
        QVERIFY(qAlpha(image.pixel(69, 34)) > 0);
    }

    void progressRing()
    {
        QImage image = canvas(44, 44);
        QPainter painter(&image);
        // Turned off so that the check after the call can tell whether the helper gives the
        // painter back with the hint it came with.
        painter.setRenderHint(QPainter::Antialiasing, false);
        const StyleColor ring(Qt::red);
        const StyleColor background(Qt::blue);
        paintProgressRing(painter, QRect(0, 0, 44, 44), ring, background, 0.5f, 0.0f, 4);
        QVERIFY(!painter.testRenderHint(QPainter::Antialiasing));
        painter.end();
        // From 3 o'clock clockwise by half a turn: the lower half of the ring.
        QCOMPARE(image.pixel(22, 38), QColor(Qt::red).rgba());
        // The upper half and the centre show the background colour, so the background is a filled
        // disc under the ring and not just a track.
        QCOMPARE(image.pixel(22, 6), QColor(Qt::blue).rgba());
        QCOMPARE(image.pixel(22, 22), QColor(Qt::blue).rgba());

        QImage full = canvas(44, 44);
        QPainter fullPainter(&full);
        // A full ring must look the same wherever it starts, so an odd start angle is used and all
        // four sides are probed. The limits of 240 and 16 leave room for blending with the blue
        // underneath.
        paintProgressRing(fullPainter, QRect(0, 0, 44, 44), ring, background, 1.0f, 45.0f, 4);
        fullPainter.end();
        for (const QPoint p : {QPoint(22, 39), QPoint(22, 4), QPoint(4, 22), QPoint(39, 22)}) {
            QVERIFY(qRed(full.pixel(p)) > 240 && qBlue(full.pixel(p)) < 16);
        }
    }

    void bubble()
    {
        const GuiStyle& style = guiStyle();
        const CornerImageSet& corners = style.cornerImages(0);
        const StyleColor& fill = style.color(ColorSlot::OutgoingBubble);
        const StyleColor& shadow = style.color(ColorSlot::OutgoingBubbleShadow);
        QImage image = canvas(80, 60);
        QPainter painter(&image);
        paintBubble(painter, 10, 10, 60, 30, fill, shadow, corners);
        paintBubble(painter, 0, 50, 10, 5, fill, shadow, corners); // smaller than two corners
        painter.end();
        // The bubble covers rows 10 to 39 and columns 10 to 69. Its middle, a column near the left
        // side and its top row must all have the plain fill, which shows that the area between the
        // corner images is filled up to the edges.
        QCOMPARE(image.pixel(40, 25), fill.color().rgba());
        QCOMPARE(image.pixel(11, 25), fill.color().rgba());
        QCOMPARE(image.pixel(40, 10), fill.color().rgba());
        QCOMPARE(image.pixel(40, 40), shadow.color().rgba()); // the shadow strip under the bubble
        QVERIFY(qAlpha(image.pixel(40, 8)) > 0);              // the soft outline
        // Row 52 runs through the second bubble, which would cover rows 50 to 54. A bubble too
        // small for its corners is skipped altogether instead of being drawn with overlapping
        // corners.
        QCOMPARE(paintedWidth(image, 52), 0);

        QImage plain = canvas(80, 60);
        QPainter plainPainter(&plain);
        // A default StyleColor means no shadow, so row 40, the first one below the bubble, stays
        // clear. Corner set 2 also leaves row 9 above it clear, unlike the soft outline of set 0.
        paintBubble(plainPainter, 10, 10, 60, 30, style.color(ColorSlot::MessageBlue), StyleColor(),
                    style.cornerImages(2));
        plainPainter.end();
        QCOMPARE(qAlpha(plain.pixel(40, 40)), 0);
        QCOMPARE(qAlpha(plain.pixel(40, 9)), 0);
    }

    void arrow()
    {
        QImage image = canvas(100, 40);
        QPainter painter(&image);
        paintArrow(painter, QPointF(5, 20), QPointF(95, 20), Qt::red, 4.0f, 0.1f);
        painter.end();
        QCOMPARE(image.pixel(30, 20), QColor(Qt::red).rgba());
        // A 4 wide shaft around y 20 reaches about 2 to each side, so 5 below the line is outside
        // it.
        QCOMPARE(qAlpha(image.pixel(30, 25)), 0);
        // The head is 14 long (4 + scaled(10)) and 9 to each side of the line at its base; the shaft
        // runs on to 7.5 before the tip.
        QCOMPARE(image.pixel(88, 23), QColor(Qt::red).rgba());
        QCOMPARE(image.pixel(81, 28), QColor(Qt::red).rgba());
        QCOMPARE(qAlpha(image.pixel(60, 26)), 0);
        QCOMPARE(qAlpha(image.pixel(97, 20)), 0);
    }

    void initialsPlaceholder()
    {
        QImage image = canvas(40, 40);
        QPainter painter(&image);
        paintInitialsPlaceholder(painter, QRect(0, 0, 40, 40), StyleColor(Qt::blue), QString(), StyleFont(),
                                 3, int(AvatarShape::Rect));
        painter.end();
        // The 3 passed before the shape gives the placeholder a white rim: column 1 lies within it
        // and column 5 is past it, on the fill. The empty text keeps letters out of the probed
        // row.
        QCOMPARE(image.pixel(1, 20), QColor(Qt::white).rgba());
        QCOMPARE(image.pixel(5, 20), QColor(Qt::blue).rgba());

        QImage circle = canvas(40, 40);
        QPainter circlePainter(&circle);
        paintUnknownAvatar(circlePainter, QRect(0, 0, 40, 40), StyleFont(20, 0, 0));
        circlePainter.end();
        QCOMPARE(qAlpha(circle.pixel(1, 1)), 0);
        // Column 8 is inside the circle but well left of the centre, where the sign is drawn, so
        // the bare fill shows there.
        QCOMPARE(circle.pixel(8, 20), guiStyle().color(ColorSlot::UnknownAvatar).color().rgba());
    }

    void avatarWithoutPhoto()
    {
        Initials provider;
        const QPixmap pixmap =
            renderAvatarPixmap(&provider, QSize(48, 40), int(AvatarShape::Rect), StyleFont(12, 0, 0));
        const QImage image = pixmap.toImage();
        QCOMPARE(image.pixel(2, 2), guiStyle().avatarColor(3).color().rgba());
        QCOMPARE(qAlpha(image.pixel(45, 2)), 0); // a square of the smaller side
        // Without a provider the pixmap is filled with opaque black. qRgb() sets alpha to 255, so
        // a transparent result would not match.
        QCOMPARE(renderAvatarPixmap(nullptr, QSize(8, 8), 0, StyleFont()).toImage().pixel(4, 4),
                 qRgb(0, 0, 0));
    }

    void nameLine()
    {
        const GuiStyle& style = guiStyle();
        Initials provider;
        NameLineStatus status{QString(), style.font(FontSlot::InputTitle),
                              style.color(ColorSlot::SecondaryText), nullptr};
        QImage oneLine = canvas(300, 50);
        QPainter painter(&oneLine);
        paintNameLine(painter, QStringLiteral("Ann Smith"), &provider, QRect(0, 0, 300, 50),
                      style.font(FontSlot::RowTitle), StyleColor(Qt::black), status,
                      NameLineAvatar | NameLineTwoLines);
        painter.end();
        // The avatar is a square as high as the row, 50 by 50 at the left. Row 2 is above the
        // initials, so the fill for the provider's colour 3 is visible.
        QCOMPARE(oneLine.pixel(25, 2), style.avatarColor(3).color().rgba());
        // Without a status the name is one line centred on the middle: nothing in the top band.
        int topInk = 0;
        // The text begins at 62, the avatar's 50 plus a spacing of 12, so the scan leaves the
        // avatar out. With two lines the name would move up into these 12 rows.
        for (int x = 62; x < 300; ++x) {
            for (int y = 0; y < 12; ++y) {
                topInk += qAlpha(oneLine.pixel(x, y)) > 0;
            }
        }
        QCOMPARE(topInk, 0);

        status.text = QStringLiteral("online");
        QImage twoLines = canvas(300, 50);
        QPainter twoPainter(&twoLines);
        // No avatar flag is given, so a null provider is fine here and the text may start at the
        // left edge; the scan therefore covers the full width.
        paintNameLine(twoPainter, QStringLiteral("Ann Smith"), nullptr, QRect(0, 0, 300, 50),
                      style.font(FontSlot::RowTitle), StyleColor(Qt::black), status, NameLineTwoLines);
        twoPainter.end();
        int upper = 0;
        int lower = 0;
        for (int x = 0; x < 300; ++x) {
            for (int y = 0; y < 50; ++y) {
                if (qAlpha(twoLines.pixel(x, y)) > 0) {
                    (y < 25 ? upper : lower) += 1;
                }
            }
        }
        // The row is split at its middle, 25. Ink in both halves shows that the name moved up to
        // make room for the status.
        QVERIFY(upper > 0 && lower > 0);
    }

    void specialPeerAvatars()
    {
        const GuiStyle& style = guiStyle();
        base::CVBookmarks bookmarks(nullptr);
        QImage image = canvas(60, 60);
        QPainter painter(&image);
        paintPeerAvatar(painter, bookmarks, QRect(0, 0, 60, 60), style.font(FontSlot::BoldTitle), 0,
                        int(AvatarShape::Rect));
        painter.end();
        // With the rectangular shape the fill reaches the corner, so (1, 1) shows the background
        // colour without touching the icon.
        QCOMPARE(image.pixel(1, 1), style.color(ColorSlot::SavedMessagesAvatar).color().rgba());
        QImage placeholderOnly = canvas(60, 60);
        QPainter placeholderPainter(&placeholderOnly);
        // A control picture with the same size, colour, font and shape but no text. The two can
        // differ just by what paintPeerAvatar() draws over the fill.
        paintInitialsPlaceholder(placeholderPainter, QRect(0, 0, 60, 60),
                                 style.color(ColorSlot::SavedMessagesAvatar), QString(),
                                 style.font(FontSlot::BoldTitle), 0, int(AvatarShape::Rect));
        placeholderPainter.end();
        QVERIFY(image != placeholderOnly); // the saved-messages icon on top

        base::anonymous::CVAnonymousChat chat(nullptr, base::PeerId(base::PeerId::AnonymousChat, 9));
        QImage plain = canvas(60, 60);
        QPainter plainPainter(&plain);
        paintPeerAvatar(plainPainter, chat, QRect(0, 0, 60, 60), style.font(FontSlot::BoldTitle), 0,
                        int(AvatarShape::Rect));
        plainPainter.end();
        // A chat that is not a special peer takes the usual route, with the colour chosen by its
        // own placeholder number in table 0.
        QCOMPARE(plain.pixel(1, 1), style.avatarColor(chat.placeholderColor(0)).color().rgba());
    }

    void nameLineHits()
    {
        const GuiStyle& style = guiStyle();
        base::anonymous::CVAnonymousChat chat(nullptr, base::PeerId(base::PeerId::AnonymousChat, 9));
        chat.setTitle(QStringLiteral("Night shift"));
        const QRect rect(10, 0, 300, 50);
        // The text band begins after the rectangle's own offset of 10, an avatar as wide as the
        // rectangle is high, and the spacing. Starting at 10 instead of 0 catches hit tests that
        // forget to subtract the offset.
        const int bandLeft = 10 + 50 + style.metric(Metric::Spacing12);
        const int statusTop = style.font(FontSlot::RowTitle)->ascent + style.metric(Metric::Spacing8);
        QCOMPARE(nameLineHitTest(QPoint(30, 2), rect, chat, QStringLiteral("3 members"), true),
                 NameLinePart::Avatar);
        // The same point as above, now with the avatar switched off: the name moves left into the
        // freed space, so the point hits it.
        QCOMPARE(nameLineHitTest(QPoint(30, 2), rect, chat, QStringLiteral("3 members"), false),
                 NameLinePart::Name);
        QCOMPARE(nameLineHitTest(QPoint(bandLeft + 2, 2), rect, chat, QStringLiteral("3 members"), true),
                 NameLinePart::Name);
        QCOMPARE(nameLineHitTest(QPoint(bandLeft + 2, statusTop + 2), rect, chat, QStringLiteral("3 members"),
                                 true),
                 NameLinePart::Status);
        // Hits follow the text, not the whole band: a point far to the right of the short title is
        // Nothing, although it is level with the name. Likewise, the next point is below the
        // status line.
        QCOMPARE(nameLineHitTest(QPoint(bandLeft + 250, 2), rect, chat, QStringLiteral("3 members"), true),
                 NameLinePart::Nothing);
        QCOMPARE(nameLineHitTest(QPoint(bandLeft + 2, 48), rect, chat, QStringLiteral("3 members"), true),
                 NameLinePart::Nothing);
    }

    void sectionBackgrounds()
    {
        const GuiStyle& style = guiStyle();
        QImage header = canvas(200, 30);
        QPainter painter(&header);
        paintListSectionHeader(painter, QRect(0, 0, 200, 30), QStringLiteral("A"));
        painter.end();
        // The separators lie inside the given rectangle, on its first and last rows, 0 and 29,
        // with the grey fill between them.
        QCOMPARE(header.pixel(5, 0), style.color(ColorSlot::Separator).color().rgba());
        QCOMPARE(header.pixel(5, 29), style.color(ColorSlot::Separator).color().rgba());
        QCOMPARE(header.pixel(5, 15), style.color(ColorSlot::LightGreyBackground).color().rgba());

        QImage settings = canvas(100, 100);
        QPainter settingsPainter(&settings);
        paintSettingsSectionBackground(settingsPainter, QRect(0, 0, 100, 100));
        settingsPainter.end();
        // Row 2 is darker than the middle, so the section has a shade along its top edge that has
        // faded out by row 50.
        QVERIFY(qRed(settings.pixel(50, 2)) < qRed(settings.pixel(50, 50)));
        QCOMPARE(settings.pixel(50, 50), qRgb(243, 243, 243));
    }

    void authSessionRowDate_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<ColorSlot>("dateColor");
        QTest::newRow("current session") << true << ColorSlot::Accent;
        QTest::newRow("other session") << false << ColorSlot::SecondaryText;
    }

    void authSessionRowDate()
    {
        QFETCH(bool, current);
        QFETCH(ColorSlot, dateColor);
        const GuiStyle& style = guiStyle();
        const QString date = QStringLiteral("12.05.26");
        // Measured with the font the date is expected in, so the area checked below follows the
        // style's metrics instead of relying on a fixed width.
        const int dateWidth = style.font(FontSlot::InputTitle)->metrics.horizontalAdvance(date);
        QImage image = canvas(300, 60);
        QPainter painter(&image);
        paintAuthSessionRow(painter, image.rect(), QStringLiteral("Title"), QString(), date,
                            QStringLiteral("x"), current);
        painter.end();
        // The date ends at the right edge, on the title's line, in its colour.
        const QRect firstLine(0, 0, 300, style.font(FontSlot::RowTitle)->height);
        const QRect dateArea = paintedBounds(image, firstLine.adjusted(300 - dateWidth, 0, 0, 0));
        QVERIFY(!dateArea.isEmpty());
        // The last column is 299. Two pixels of slack allow for the empty space that a glyph may
        // keep on its right side.
        QVERIFY(dateArea.right() >= 300 - 3);
        QVERIFY(closeColours(strongestColour(image, dateArea), style.color(dateColor).color()));
        // The left 40 columns hold the beginning of the title, which stays black for both rows of
        // data; just the date changes colour.
        QVERIFY(closeColours(strongestColour(image, QRect(0, 0, 40, firstLine.height())), Qt::black));
    }

    void authSessionRowElidesAndNamesUnknownPlace()
    {
        const GuiStyle& style = guiStyle();
        const QString date = QStringLiteral("12.05.26");
        const int dateWidth = style.font(FontSlot::InputTitle)->metrics.horizontalAdvance(date);
        const int line = style.font(FontSlot::InputTitle)->height;
        const int gap = style.metric(Metric::Spacing9);
        // Must be wider than the 300 pixel row in both fonts, otherwise nothing would be shortened
        // and the checks beside the date would find no ink.
        const QString longText =
            QStringLiteral("Desktop application on a rather long named machine, version 1.32.1");
        QImage image = canvas(300, 60);
        QPainter painter(&image);
        paintAuthSessionRow(painter, image.rect(), longText, longText, date, QString(), false);
        painter.end();

        // The title stops short of the gap before the date; the details stop where the date starts.
        const int titleHeight = style.font(FontSlot::RowTitle)->height;
        QCOMPARE(paintedBounds(image, QRect(300 - dateWidth - gap, 0, gap, titleHeight)), QRect());
        // Ink in the 20 columns before the gap shows that the title uses the room it has, and that
        // the empty gap is not the result of cutting it far too early.
        QVERIFY(!paintedBounds(image, QRect(300 - dateWidth - gap - 20, 0, 20, titleHeight)).isEmpty());
        // The details occupy the second line from the bottom and the place the last one, both
        // measured upwards from the row's height of 60.
        const QRect detailsLine(0, 60 - 2 * line, 300, line);
        QCOMPARE(paintedBounds(image, detailsLine.adjusted(300 - dateWidth, 0, 0, 0)), QRect());
        // Selects the 30 columns just left of where the date begins. For a date 50 wide these
        // would be columns 220 to 249.
        QVERIFY(
            !paintedBounds(image, detailsLine.adjusted(300 - dateWidth - 30, 0, -dateWidth, 0)).isEmpty());
        QVERIFY(
            closeColours(strongestColour(image, detailsLine), style.color(ColorSlot::SecondaryText).color()));

        // An empty place reads "unknown location" on the last line.
        QImage named = canvas(300, 60);
        QPainter namedPainter(&named);
        paintAuthSessionRow(namedPainter, named.rect(), longText, longText, date,
                            QStringLiteral("unknown location"), false);
        namedPainter.end();
        // Rules out the case in which both pictures match because neither has anything on the last
        // line.
        QVERIFY(!paintedBounds(image, QRect(0, 60 - line, 300, line)).isEmpty());
        QCOMPARE(image, named);
    }

    void logoSpinner()
    {
        QImage image = canvas(100, 100);
        QPainter painter(&image);
        paintLogoSpinner(painter, QRect(0, 0, 100, 100), 0);
        painter.end();
        // Either of two points may be painted, so the test does not depend on whether the first
        // frame leaves the exact centre open.
        QVERIFY(qAlpha(image.pixel(50, 50)) > 0 || qAlpha(image.pixel(40, 50)) > 0);
        QCOMPARE(qAlpha(image.pixel(5, 5)), 0);
    }

    void organizationLogoPlaceholder_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("open");
        QTest::newRow("registration not allowed") << 0 << false;
        QTest::newRow("open") << 1 << true;
        QTest::newRow("invited") << 2 << true;
        QTest::newRow("registered") << 3 << true;
        // A number outside the known states must be treated like "not allowed" and get the grey
        // fill, not the organization's colour.
        QTest::newRow("unknown state") << 4 << false;
    }

    void organizationLogoPlaceholder()
    {
        QFETCH(int, state);
        QFETCH(bool, open);
        // A logo still on the server leaves the placeholder: a letter on the organization's colour.
        base::CVOrganization organization(nullptr, 41, QStringLiteral("acme"), {}, {}, {}, false, {}, {},
                                          remotePhoto("a", 64), state);
        QImage image = canvas(40, 40);
        QPainter painter(&image);
        paintOrganizationLogo(painter, organization, QRect(0, 0, 40, 40), StyleFont(16, 0, 0));
        // The helper draws a circle on a painter that arrived without antialiasing and must leave
        // that hint as it found it.
        QVERIFY(!painter.testRenderHint(QPainter::Antialiasing));
        painter.end();
        const QColor fill = open ? avatarColor(guiStyle(), 41, true, false)->color()
                                 : guiStyle().color(ColorSlot::GreyText).color();
        // Column 4 on the middle row is inside the circle and left of the letter, so it shows the
        // bare fill.
        QCOMPARE(image.pixelColor(4, 20).rgb(), fill.rgb());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // a circle, not a square
        // The upper-cased first letter is painted in white somewhere inside.
        bool white = false;
        // The scan covers the middle 20 by 20 pixels and both loops stop at the first hit. Neither
        // fill is that light, so a lightness above 240 can come from the letter alone.
        for (int x = 10; x < 30 && !white; ++x) {
            for (int y = 10; y < 30 && !white; ++y) {
                white = image.pixelColor(x, y).lightness() > 240;
            }
        }
        QVERIFY(white);
    }

    void organizationLogoLoaded()
    {
        // State 0 would give a grey placeholder, so red in the middle also shows that a loaded
        // logo takes precedence over the state.
        base::CVOrganization organization(nullptr, 41, QStringLiteral("acme"), {}, {}, {}, false, {}, {},
                                          cachedPhoto("a", 64, Qt::red), 0);
        const auto paint = [&organization] {
            QImage image = canvas(60, 40);
            QPainter painter(&image);
            paintOrganizationLogo(painter, organization, QRect(0, 0, 60, 40), StyleFont(16, 0, 0));
            return image;
        };
        // The logo was received: it shows once decoded away from this thread.
        paint();
        waitForPhotoDecodes();
        const QImage image = paint();
        // A 40 px circle centred in the wider rect.
        QCOMPARE(image.pixelColor(30, 20).rgb(), QColor(Qt::red).rgb());
        // The circle spans columns 10 to 49 on the middle row, which leaves 5 and 55 clear on
        // either side and puts 12 inside.
        QCOMPARE(qAlpha(image.pixel(5, 20)), 0);
        QCOMPARE(qAlpha(image.pixel(55, 20)), 0);
        QVERIFY(qAlpha(image.pixel(12, 20)) > 0);
    }

    void mediaAvatar_data()
    {
        QTest::addColumn<bool>("withOwner");
        QTest::addColumn<bool>("withMedia");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("expected"); // 0 nothing, 1 photo, 2 placeholder
        // A photo that can be shown wins, with or without an owner. Failing that, the owner's
        // placeholder is used, and with no owner either, nothing is painted.
        QTest::newRow("loaded photo") << true << true << true << 1;
        QTest::newRow("photo without owner") << false << true << true << 1;
        QTest::newRow("photo still on the server") << true << true << false << 2;
        QTest::newRow("owner only") << true << false << false << 2;
        QTest::newRow("neither") << false << false << false << 0;
        QTest::newRow("unloaded photo, no owner") << false << true << false << 0;
    }

    void mediaAvatar()
    {
        QFETCH(bool, withOwner);
        QFETCH(bool, withMedia);
        QFETCH(bool, loaded);
        QFETCH(int, expected);
        base::AvatarOwner owner;
        // The first colour answers for table 0, which is the table the paint call asks for, so the
        // placeholder case expects 2 and not 6.
        owner.setPlaceholderColors(2, 6);
        owner.setAvatarText(QStringLiteral("M"));
        const tl::Ptr<tl::TL_photo> object = loaded ? cachedPhoto("m", 64, Qt::blue) : remotePhoto("m", 64);
        base::CVPhotoMedia media(*object, nullptr);
        // Owner and media are built for each row, but the avatar gets null pointers for those the
        // row leaves out. It holds bare pointers, so both objects must outlive the paint calls.
        const MediaAvatar avatar{withOwner ? &owner : nullptr, withMedia ? &media : nullptr};
        const auto paint = [&avatar] {
            QImage image = canvas(40, 40);
            QPainter painter(&image);
            paintMediaAvatar(painter, avatar, QRect(0, 0, 40, 40), StyleFont(16, 0, 0), 0,
                             int(AvatarShape::Rect));
            return image;
        };
        // The first pass is thrown away: it asks for the photo, whose decoded picture is ready for
        // the second pass after the wait. Without it, the loaded rows would still show a
        // placeholder or nothing.
        paint();
        waitForPhotoDecodes();
        // The rectangular shape fills the corner, and the letter does not reach it, so this one
        // pixel tells the three outcomes apart.
        const QColor corner = paint().pixelColor(1, 1);
        switch (expected) {
        case 0:
            QCOMPARE(corner.alpha(), 0);
            break;
        case 1:
            QCOMPARE(corner.rgb(), QColor(Qt::blue).rgb());
            break;
        default:
            QCOMPARE(corner.rgb(), guiStyle().avatarColor(2).color().rgb());
        }
    }
};

QTEST_MAIN(TestPainting)
#include "tst_painting.moc"
