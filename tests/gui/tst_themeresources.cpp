/*
 * Loads complete GuiStyle objects for a scale index and display density and compares their icons,
 * fonts, colours and corner images with worked-out values. The display settings are process-wide:
 * loadedStyle writes them before it builds a style, and cleanup puts them back after each test.
 * Two tests go beneath this path, one feeding its own SVG files to loadSvgIcon and one turning the
 * shadow corner into a ShadowProfile. Index 1 stands for 100 %, 2 for 125 %, 3 for 150 % and 4 for
 * 200 %. The first test depends on being first, because fonts are looked up in process-wide tables
 * as well.
 */
#include "core/globalconfig.h"
#include "gui/style/avatarcolor.h"
#include "gui/style/guistyle.h"
#include "gui/style/icontable.h"
#include "gui/style/scale.h"
#include "gui/style/svgiconloader.h"
#include "gui/style/themeresources.h"
#include "platform/shadow/shadowprofile.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <limits>
#include <memory>
#include <vector>

using namespace cvd;
using namespace cvd::gui;

// QTest runs the slots in order of declaration, so new tests belong after
// theThemesFacesComeBeforeTheFirstFont.
class TestThemeResources : public QObject
{
    Q_OBJECT

private:
    // Holds the SVG files written by writeSvg and deletes them together with the test object.
    QTemporaryDir m_dir;

    // Sets the four display values first, because the style is built and loaded for the display
    // they describe; the other order would load for the settings of the call before. The caller
    // owns the style, but the settings stay changed until cleanup runs.
    static std::unique_ptr<GuiStyle> loadedStyle(int index, bool hiDpi = false, float ratio = 1.0f)
    {
        config::setUiScaleIndex(quint8(index));
        config::setHiDpiDisplay(hiDpi);
        config::setDevicePixelRatio(ratio);
        config::setIntegerDevicePixelRatio(int(ratio));
        auto style = std::make_unique<GuiStyle>(scaleForIndex(index));
        loadStyleResources(*style);
        return style;
    }

    // Returning destroys the QFile, which flushes and closes it, so the content is on disk when
    // the caller loads the path. A second call with the same name replaces the file.
    QString writeSvg(const QString& name, const QByteArray& text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

private slots:
    // QTest calls this after each test function and data row, also after a failed one. The values
    // are those that loadedStyle(1) sets by default. iconsKeepTheDisplayTheyWereLoadedFor calls it
    // by hand as well.
    void cleanup()
    {
        config::setUiScaleIndex(1);
        config::setHiDpiDisplay(false);
        config::setDevicePixelRatio(1.0f);
        config::setIntegerDevicePixelRatio(1);
    }

    // First of the tests: the process has made no font before it.
    void theThemesFacesComeBeforeTheFirstFont()
    {
        const auto style = loadedStyle(1);
        // A font made by a widget itself, not through the style's table.
        const StyleFont title(11, 0, 0);
        // Collects the families of the first three registered font files, so that a failure lists
        // what was really loaded.
        QStringList added;
        for (int id = 0; id < 3; ++id) {
            added += QFontDatabase::applicationFontFamilies(id);
        }
        QVERIFY2(added.contains(QStringLiteral("Open Sans")), qPrintable(added.join(u',')));
        // QFontInfo tells the family the system matched. QFont::family would only repeat the
        // requested name and hide a fallback.
        QCOMPARE(QFontInfo(title->font).family(), QStringLiteral("Open Sans"));
    }

    void everySlotFilledAsItsRowSays_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 1; i <= 4; ++i) {
            QTest::addRow("index %d", i) << i;
        }
    }

    void everySlotFilledAsItsRowSays()
    {
        QFETCH(int, index);
        const auto style = loadedStyle(index);
        // First each slot must have an icon object at all; the loop over the table can then
        // dereference the pointers without checking.
        for (int slot = 0; slot < GuiStyle::IconCount; ++slot) {
            QVERIFY2(style->icon(IconSlot(slot)), qPrintable(QString::number(slot)));
        }
        for (const IconRow& row : iconTable()) {
            const StylePixmap* icon = style->icon(row.slot);
            QVERIFY2(!icon->isNull(), row.name);
            if (row.kind == IconKind::Vector || row.kind == IconKind::Logo) {
                // The longer side gets the scaled size and the other follows the picture's
                // proportions. A base size of 30 at 125 % is 37.5 and gives 38, since halves are
                // rounded away from zero.
                const int target = roundHalfAwayFromZero(float(row.baseSize) * scaleForIndex(index));
                QCOMPARE(std::max(icon->width(), icon->height()), target);
            }
        }
    }

    void vectorSizesAndRatio()
    {
        const auto large = loadedStyle(3);
        // 30 at 150 % makes 45.
        QCOMPARE(large->icon(IconSlot::Download)->pixmap().size(), QSize(45, 45));
        QCOMPARE(large->icon(IconSlot::Download)->pixmap().devicePixelRatio(), 1.0);

        const auto hiDpi = loadedStyle(1, true, 2.0f);
        // Twice the pixels with a ratio of 2: the icon still takes up 30 logical pixels, and that
        // is what StylePixmap::width() returns.
        QCOMPARE(hiDpi->icon(IconSlot::Download)->pixmap().size(), QSize(60, 60));
        QCOMPARE(hiDpi->icon(IconSlot::Download)->pixmap().devicePixelRatio(), 2.0);
        QCOMPARE(hiDpi->icon(IconSlot::Download)->width(), 30);
    }

    // Icons are rendered when first asked for, still for the display the resources were loaded for.
    void iconsKeepTheDisplayTheyWereLoadedFor_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("hiDpi");
        QTest::addColumn<IconSlot>("slot");
        QTest::addColumn<QSize>("size");
        // The sizes are in device pixels: 24 × 1.25 = 30, 30 × 1.5 = 45, and 30 × 2 = 60 for the
        // high density rows.
        QTest::newRow("raster at 125%") << 2 << false << IconSlot::Search << QSize(30, 30);
        QTest::newRow("vector at 150%") << 3 << false << IconSlot::Download << QSize(45, 45);
        QTest::newRow("vector, high density") << 1 << true << IconSlot::Download << QSize(60, 60);
        QTest::newRow("mirror, high density") << 1 << true << IconSlot::Upload << QSize(60, 60);
        QTest::newRow("shadow at 200%") << 4 << false << IconSlot::ShadowSmall << QSize(32, 32);
    }

    void iconsKeepTheDisplayTheyWereLoadedFor()
    {
        QFETCH(int, index);
        QFETCH(bool, hiDpi);
        QFETCH(IconSlot, slot);
        QFETCH(QSize, size);
        const auto style = loadedStyle(index, hiDpi, hiDpi ? 2.0f : 1.0f);
        // Puts the settings back to 100 % between loading and the first icon() call. An icon that
        // read them only when rendered would come out in the plain size, such as 30 instead of 60.
        cleanup();
        QCOMPARE(style->icon(slot)->pixmap().size(), size);
        QCOMPARE(style->icon(slot)->pixmap().devicePixelRatio(), hiDpi ? 2.0 : 1.0);
    }

    void shadowCornerMakesASoftShadow_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("hiDpi");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("thickness");
        QTest::newRow("100%") << 1 << false << 1.0 << 10;
        QTest::newRow("200%") << 4 << false << 2.0 << 20;
        // High density keeps scale 1 and a thickness of 10, although the pixmap has twice the
        // pixels; only the interface scale makes the band thicker.
        QTest::newRow("high density") << 1 << true << 1.0 << 10;
    }

    // The main window's drop shadow from the style's corner: bands ten pixels thick at 100 %,
    // fading from a translucent grey next to the window to nothing outside, and round at the
    // corner.
    void shadowCornerMakesASoftShadow()
    {
        QFETCH(int, index);
        QFETCH(bool, hiDpi);
        QFETCH(qreal, scale);
        QFETCH(int, thickness);
        const auto style = loadedStyle(index, hiDpi, hiDpi ? 2.0f : 1.0f);
        const StylePixmap* corner = style->icon(IconSlot::ShadowCorner4);
        QVERIFY(corner != nullptr);
        const auto profile = platform::ShadowProfile::fromCorner(corner->pixmap().toImage(), scale);
        QCOMPARE(profile.thickness, thickness);
        // The band begins at index 2 * o at its outer end and runs for `thickness` entries towards
        // the window. At 100 % that is 2 * o to 2 * o + 9.
        const int o = profile.insetStep;
        const int darkest = profile.profile(thickness + 2 * o - 1);
        // Visible, yet less than half opaque: a missing shadow and a solid border both fail.
        QVERIFY2(darkest > 30 && darkest < 128, qPrintable(QString::number(darkest)));
        QVERIFY(profile.profile(2 * o) < 5);
        // Diagonally out from the window's corner the shadow is lighter than straight out.
        const int inner = 2 * o + thickness - 1;
        // Both points have the same distance in y. The first is equally far out in x, the second
        // is at the far end of the map, away from the corner's rounding.
        QVERIFY(profile.map(inner - thickness / 2, inner - thickness / 2) <
                profile.map(profile.mapSize - 1, inner - thickness / 2));
    }

    void rasterScaling_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("width");
        // "search" is drawn 24 px wide, 48 px at double size.
        QTest::newRow("100%: plain image") << 1 << 24;
        // The factors are half the scale because they apply to the double-size image: 48 × 0.625
        // and 24 × 1.25 both make 30.
        QTest::newRow("125%: 48 x 0.625") << 2 << 30;
        QTest::newRow("150%: 48 x 0.75") << 3 << 36;
        QTest::newRow("200%: double image") << 4 << 48;
    }

    void rasterScaling()
    {
        QFETCH(int, index);
        QFETCH(int, width);
        const auto style = loadedStyle(index);
        QCOMPARE(style->icon(IconSlot::Search)->pixmap().width(), width);
    }

    void derivedSlots()
    {
        const auto style = loadedStyle(1);
        const QImage down = style->icon(IconSlot::Download)->pixmap().toImage();
        // Mirrored only vertically: the upload arrow is the download arrow upside down, with left
        // and right unchanged.
        QCOMPARE(style->icon(IconSlot::Upload)->pixmap().toImage(), down.mirrored(false, true));

        // In plain ARGB32 the colour is stored independently of alpha. Premultiplied pixels would
        // lose it where they are transparent, and the colour comparisons below need it.
        const QImage source =
            style->icon(IconSlot::AttachMinutes)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage hole = style->icon(IconSlot::DocumentMinutesOut)
                                ->pixmap()
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(hole.size(), source.size());
        const QRgb bubble = style->color(ColorSlot::OutgoingBubble).color().rgb();
        // A corner and the centre. The alpha is inverted, so a source alpha of 200 must leave 55:
        // the icon becomes a hole in a surface of the bubble's colour.
        for (const QPoint p : {QPoint(0, 0), QPoint(source.width() / 2, source.height() / 2)}) {
            QCOMPARE(qAlpha(hole.pixel(p)), 255 - qAlpha(source.pixel(p)));
            // The mask drops the alpha byte, which was compared separately in the line before.
            QCOMPARE(hole.pixel(p) & RGB_MASK, bubble & RGB_MASK);
        }
        // The incoming counterpart takes its colour from the incoming bubble; one pixel is enough
        // to tell the two colours apart.
        QCOMPARE(style->icon(IconSlot::DocumentMinutes)->pixmap().toImage().pixel(0, 0) & RGB_MASK,
                 style->color(ColorSlot::IncomingBubble).color().rgb() & RGB_MASK);

        QCOMPARE(style->icon(IconSlot::ShadowLarge)->pixmap().size(), QSize(40, 40));
        QCOMPARE(style->icon(IconSlot::ChatBackground)->pixmap().size(),
                 QSize(350, 350)); // the doodle replaced the raster
    }

    // A read message's double check is no copy of a sent one's single check, on a bubble or over
    // a picture.
    void readMarksDifferFromSent_data()
    {
        QTest::addColumn<IconSlot>("sent");
        QTest::addColumn<IconSlot>("read");
        QTest::newRow("green") << IconSlot::Sent << IconSlot::Read;
        QTest::newRow("white") << IconSlot::SentWhite << IconSlot::ReadWhite;
    }
    void readMarksDifferFromSent()
    {
        QFETCH(IconSlot, sent);
        QFETCH(IconSlot, read);
        const auto style = loadedStyle(1);
        // Both images get the same format, as QImage compares formats too and would otherwise call
        // equal pictures different.
        const QImage single = style->icon(sent)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage twice = style->icon(read)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        // Images of different size are unequal anyway, so without this check the next one could
        // pass for the wrong reason.
        QCOMPARE(twice.size(), single.size());
        QVERIFY(twice != single);
    }

    // The end-call icon of the control row is a red disc with the white handset on it, the
    // corners left clear.
    void discIcon()
    {
        const auto style = loadedStyle(1);
        const QImage drop =
            style->icon(IconSlot::CallDropDisc)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drop.size(), QSize(30, 30));
        QCOMPARE(qAlpha(drop.pixel(0, 0)), 0);
        // Centred horizontally and two pixels below the top edge: inside the disc but above the
        // handset.
        const QColor rim = drop.pixelColor(15, 2);
        QCOMPARE(rim.alpha(), 255);
        QCOMPARE(rim.rgb() & RGB_MASK, QColor(0xf3, 0x4f, 0x49).rgb() & RGB_MASK);
        int white = 0;
        for (int y = 0; y < drop.height(); ++y) {
            for (int x = 0; x < drop.width(); ++x) {
                // Counts only fully opaque, pure white. Antialiased edge pixels between red and
                // white do not add to it.
                white += drop.pixel(x, y) == qRgba(255, 255, 255, 255) ? 1 : 0;
            }
        }
        // A handset covers many pixels; the threshold keeps a few stray ones from passing for it.
        QVERIFY(white > 20);
    }

    void smallShadowFollowsTheScale_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::newRow("100%") << 1 << 16;
        QTest::newRow("125%") << 2 << 20;
        QTest::newRow("150%") << 3 << 24;
        QTest::newRow("200%") << 4 << 32;
    }

    void smallShadowFollowsTheScale()
    {
        QFETCH(int, index);
        QFETCH(int, size);
        const auto style = loadedStyle(index);
        QCOMPARE(style->icon(IconSlot::ShadowSmall)->pixmap().size(), QSize(size, size));
        // Ties the image to the layout metric: the picture is two metric units wide, so 16 pixels
        // at 100 % go with a metric of 8 and 32 at 200 % with 16.
        QCOMPARE(style->icon(IconSlot::ShadowSmall)->width(), 2 * style->metric(Metric::SmallShadow));
    }

    void svgSizingAndRecolouring()
    {
        QVERIFY(m_dir.isValid());
        // Built directly and not through loadedStyle, so that the slots are filled by the calls
        // below. The loader brings its own scale of 1.5, independent of the style's 1.0.
        GuiStyle style(1.0f);
        const SvgIconLoader loader{1.5f, &style};
        const QString wide =
            writeSvg(QStringLiteral("wide.svg"),
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 20\" width=\"40\" "
                     "height=\"20\"><rect width=\"40\" height=\"20\" fill=\"#000000\"/></svg>");
        QVERIFY(loadSvgIcon(loader, IconSlot::SendingClockWhite, wide, 20, false, StyleColor(),
                            IconColourMode::None));
        // The size applies to the longer side: 20 × 1.5 = 30 wide, and the 2:1 shape makes it 15
        // high.
        QCOMPARE(style.icon(IconSlot::SendingClockWhite)->pixmap().size(), QSize(30, 15));
        QVERIFY(
            loadSvgIcon(loader, IconSlot::SendingClock, wide, 20, true, StyleColor(), IconColourMode::None));
        // The flag doubles the pixels for the same base size: 60 × 30.
        QCOMPARE(style.icon(IconSlot::SendingClock)->pixmap().size(), QSize(60, 30));

        const StyleColor accent(0xff2e7d6a);
        QVERIFY(loadSvgIcon(loader, IconSlot::Sent, wide, 20, false, accent, IconColourMode::Dark));
        // (15, 7) is the middle of the 30 × 15 image, away from blended edges.
        QCOMPARE(style.icon(IconSlot::Sent)->pixmap().toImage().pixel(15, 7), accent.color().rgba());
        // A dark colour text is left alone when the white artwork is recoloured.
        QVERIFY(loadSvgIcon(loader, IconSlot::Read, wide, 20, false, accent, IconColourMode::White));
        QCOMPARE(style.icon(IconSlot::Read)->pixmap().toImage().pixel(15, 7), qRgb(0, 0, 0));
        const QString white =
            writeSvg(QStringLiteral("white.svg"),
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect "
                     "width=\"10\" height=\"10\" fill=\"#FFF\"/></svg>");
        // The short form #FFF has to be recognised as white too. The file has only a viewBox, so
        // the size of 10 × 1.5 = 15 comes from its square shape, with (7, 7) in the centre.
        QVERIFY(loadSvgIcon(loader, IconSlot::SentWhite, white, 10, false, accent, IconColourMode::White));
        QCOMPARE(style.icon(IconSlot::SentWhite)->pixmap().toImage().pixel(7, 7), accent.color().rgba());

        // A missing and an unreadable file both return false. They aim at a slot that was filled
        // above, so that the last check can see whether a failed load touched it.
        QVERIFY(!loadSvgIcon(loader, IconSlot::Sent, m_dir.filePath(QStringLiteral("none.svg")), 20, false,
                             accent, IconColourMode::Dark));
        const QString broken = writeSvg(QStringLiteral("broken.svg"), "<svg");
        QVERIFY(!loadSvgIcon(loader, IconSlot::Sent, broken, 20, false, StyleColor(), IconColourMode::None));
        QCOMPARE(style.icon(IconSlot::Sent)->pixmap().size(), QSize(30, 15)); // left as it was
    }

    void fontsAndTextStyles()
    {
        const auto style = loadedStyle(2);
        const StyleFont& dialog = style->font(FontSlot::Dialog);
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Open Sans")));
        QCOMPARE(dialog->pixelSize, scaledSize(1.25f, 14));
        QCOMPARE(QFontInfo(dialog->font).family(), QStringLiteral("Open Sans"));
        const StyleFont& semibold = style->font(FontSlot::RowTitle);
        QCOMPARE(semibold->familyIndex(), 1);
        const QFontInfo semiboldInfo(semibold->font);
        // Font systems differ in how they report the face: as a family of its own, or as Open Sans
        // with weight DemiBold. Both are accepted, and the style name must be Semibold either way.
        QVERIFY2(semiboldInfo.family() == QStringLiteral("Open Sans Semibold") ||
                     (semiboldInfo.family() == QStringLiteral("Open Sans") &&
                      semiboldInfo.weight() == QFont::DemiBold),
                 qPrintable(semiboldInfo.family()));
        QCOMPARE(semiboldInfo.styleName(), QStringLiteral("Semibold"));
        QVERIFY(style->font(FontSlot::BoldTitle)->font.bold());
        QCOMPARE(style->font(FontSlot::BoldTitle)->pixelSize, 20);
        QCOMPARE(style->font(FontSlot::Fixed)->font.family(),
                 QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        // Equal data pointers mean that the two slots share one font object, which is more than
        // having equal properties.
        QCOMPARE(style->font(FontSlot::Body).data(), style->font(FontSlot::MediaText).data());

        const RichTextStyle& text = style->textStyle(0);
        QCOMPARE(text.linkFont->pixelSize, 16);
        QVERIFY(text.linkHoverFont->font.underline());
        // The text style refers to the palette's entry itself and does not hold an equal colour of
        // its own.
        QCOMPARE(text.selectionColor.data(), style->color(ColorSlot::TextSelection).data());
        QCOMPARE(style->textStyle(1).linkColor.color(), QColor(Qt::white));
        QCOMPARE(style->textStyle(1).extraColor.data(), style->color(ColorSlot::Accent).data());
    }

    void fontsFirstAskedFromSeveralThreads()
    {
        // A freshly loaded style, so that the threads are the first to ask it for fonts.
        const auto style = loadedStyle(1);
        using Seen = std::vector<const void*>;
        const auto readAll = [&style] {
            Seen seen;
            // Runs backwards so that the fonts are not simply requested in the order of their
            // slots. The first entry of the result therefore belongs to the last slot.
            for (int i = FontSlotCount - 1; i >= 0; --i) {
                seen.push_back(style->font(FontSlot(i)).data());
            }
            for (int i = 0; i < GuiStyle::TextStyleCount; ++i) {
                seen.push_back(style->textStyle(i).linkHoverFont.data());
            }
            return seen;
        };
        // Gets its full size before a thread exists: the threads keep references to the elements,
        // and growing the vector could move them. Each thread writes only to its own element.
        std::vector<Seen> seen(6);
        std::vector<std::unique_ptr<QThread>> threads;
        for (Seen& each : seen) {
            threads.emplace_back(QThread::create([&each, &readAll] { each = readAll(); }));
        }
        // Started in a loop of their own once all are created, so that their first requests
        // overlap as much as possible.
        for (const auto& thread : threads) {
            thread->start();
        }
        // The results may be read only after the threads have finished, and a QThread must not be
        // destroyed while it runs. The limit keeps a deadlock from hanging the test run.
        for (const auto& thread : threads) {
            QVERIFY(thread->wait(30000));
        }
        const Seen here = readAll();
        QVERIFY(here.front() != nullptr);
        // The same addresses everywhere show that each font was made once. A second object made in
        // a race would have a different address, even with equal contents.
        for (const Seen& each : seen) {
            QCOMPARE(each, here);
        }
        QCOMPARE(style->font(FontSlot::Body)->metrics.height(), style->font(FontSlot::Body)->height);
    }

    void paletteAndAvatarColors()
    {
        const auto style = loadedStyle(1);
        QCOMPARE(style->color(ColorSlot::Accent).color(), QColor(0x2e, 0x7d, 0x6a));
        // Data pointers show that one colour slot is an alias of another; comparing the colours
        // would also accept a copy.
        QCOMPARE(style->color(ColorSlot::MainMenuButton).data(), style->color(ColorSlot::Accent).data());
        QCOMPARE(style->color(ColorSlot::DrawingGridMinor).data(),
                 style->color(ColorSlot::SecondaryText).data());
        // The same as an entry further down the table.
        QCOMPARE(style->color(ColorSlot::InputPlaceholder).data(),
                 style->color(ColorSlot::SecondaryText).data());
        // fromRgba takes the 0x80 as alpha. The QColor constructor for a QRgb ignores it and would
        // give an opaque colour.
        QCOMPARE(style->color(ColorSlot::OverlayDim).color(), QColor::fromRgba(0x80001b2b));
        QCOMPARE(style->color(ColorSlot::MessageWhite).color(), QColor(Qt::white));
        QCOMPARE(style->avatarColor(0).color(), QColor::fromRgba(0xff6884bc));
        // darker(120) divides the brightness by 1.2.
        QCOMPARE(style->darkAvatarColor(7).color(), QColor::fromRgba(0xff68b56c).darker(120));

        QCOMPARE(avatarColor(*style, 0, true, false), avatarColor(*style, 0, false, false));
        QCOMPARE(avatarColor(*style, 42, false, true), avatarColor(*style, -42, true, true));
        // Indexes worked out apart from the code: |d| mod 8 of the first 8 bytes of the MD5 digest
        // of the id's 8 little-endian bytes, read as a little-endian signed number.
        const struct
        {
            qint64 id;
            bool positive;
            int index;
        } cases[] = {
            {1, true, 3},                                  // 33cdeccccebe8032
            {77, true, 7},                                 // c77470074c926972
            {-5, true, 2},                                 // e692e210482b918e, negative
            {123456789012, true, 7},                       // 19a3e5fab5cebaab, negative
            {std::numeric_limits<qint64>::min(), true, 2}, // b64ce5221a4762a0
            {42, false, 5},                                // -42: 2d8f6662f904471a
        };
        for (const auto& c : cases) {
            // Compares addresses: the function returns the style's own entry, so two equal colours
            // in the table cannot be mistaken for each other.
            QCOMPARE(avatarColor(*style, c.id, c.positive, false), &style->avatarColor(c.index));
            QCOMPARE(avatarColor(*style, c.id, c.positive, true), &style->darkAvatarColor(c.index));
        }
    }

    void cornerImages()
    {
        const auto style = loadedStyle(2);
        const int r = scaledSize(1.25f, 9);
        const int b = style->metric(Metric::BubbleShadowHeight);
        const CornerImageSet& outgoing = style->cornerImages(0);
        // Index 0 is the top left corner and 3 the bottom right one. The bottom corner is higher
        // by the shadow's height, b.
        QCOMPARE(cornerImage(outgoing, 0)->size(), QSize(r, r));
        QCOMPARE(cornerImage(outgoing, 3)->size(), QSize(r, r + b));
        // An index just past either end gives a null pointer, not a neighbouring corner.
        QVERIFY(!cornerImage(outgoing, 4));
        QVERIFY(!cornerImage(outgoing, -1));
        // The inner corner pixel is the fill, the outer one transparent, the shadow shows below.
        const QImage topLeft = *cornerImage(outgoing, 0);
        // The corner's curve faces outwards, so in the top left image the pixel furthest right and
        // down lies fully inside the bubble.
        QCOMPARE(topLeft.pixel(r - 1, r - 1), style->color(ColorSlot::OutgoingBubble).color().rgba());
        QCOMPARE(qAlpha(topLeft.pixel(0, 0)), 0);
        const QImage bottomRight = *cornerImage(outgoing, 3);
        // Row r is the first one below the corner itself, and column 0 is its inner side, where
        // the shadow is not cut by the curve.
        QCOMPARE(bottomRight.pixel(0, r), style->color(ColorSlot::OutgoingBubbleShadow).color().rgba());
        // Other sets have their own radius: 11 before scaling here, against 9 for the outgoing
        // bubble.
        QCOMPARE(cornerImage(style->cornerImages(3), 0)->width(), scaledSize(1.25f, 11));
        QCOMPARE(cornerImage(style->cornerImages(7), 2)->size(), QSize(5, 5));
    }
};

// Creates the application object that pixmaps and fonts need; without it the styles could not be
// loaded.
QTEST_MAIN(TestThemeResources)
#include "tst_themeresources.moc"
