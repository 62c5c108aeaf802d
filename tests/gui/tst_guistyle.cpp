/*
 * Pins down the numbers and sharing rules behind the GUI's look: how sizes round at the four
 * scales, when colours and fonts share one record, and how pixmaps divide by a ratio or take a
 * tint. A function ending in _data fills a table, and Qt Test runs its partner once for each row.
 * Colours and fonts are compared by their data() pointers, which tell a shared record from a
 * private one. The scale tests build their own GuiStyle; globalStyleReplaced() swaps the global
 * one and puts 1.0 back.
 */
#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/style/scale.h"

#include <QGuiApplication>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

class TestGuiStyle : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so the ratio of 2 set by some emojiMetrics() rows
    // does not reach the next one.
    void init()
    {
        config::setHiDpiDisplay(false);
        config::setIntegerDevicePixelRatio(1);
    }

    // The product is rounded with halves going up: 5 x 1.25 = 6.25 gives 6, while 6 x 1.25 = 7.5
    // gives 8.
    void scaledSizeRule_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("expected");
        QTest::newRow("125% 2") << 1.25f << 2 << 3;
        QTest::newRow("125% 5") << 1.25f << 5 << 6;
        QTest::newRow("125% 6") << 1.25f << 6 << 8;
        QTest::newRow("125% 9") << 1.25f << 9 << 11;
        QTest::newRow("125% 10") << 1.25f << 10 << 13;
        QTest::newRow("125% 125") << 1.25f << 125 << 156;
        QTest::newRow("150% 5") << 1.5f << 5 << 8;
        QTest::newRow("150% 7") << 1.5f << 7 << 11;
        QTest::newRow("150% 9") << 1.5f << 9 << 14;
        QTest::newRow("150% 145") << 1.5f << 145 << 218;
        QTest::newRow("100% 0") << 1.0f << 0 << 0;
        QTest::newRow("200% negative") << 2.0f << -3 << -6;
        // -2.5 gives -2, not -3: a half goes up towards zero here, where std::round() would go
        // away from it.
        QTest::newRow("125% negative half") << 1.25f << -2 << -2;
    }

    void scaledSizeRule()
    {
        QFETCH(float, scale);
        QFETCH(int, base);
        QFETCH(int, expected);
        QCOMPARE(scaledSize(scale, base), expected);
    }

    void scaleIndexes()
    {
        QCOMPARE(scaleForIndex(1), 1.0f);
        QCOMPARE(scaleForIndex(2), 1.25f);
        QCOMPARE(scaleForIndex(3), 1.5f);
        QCOMPARE(scaleForIndex(4), 2.0f);
        // Indexes just outside 1 to 4 fall back to 100%.
        QCOMPARE(scaleForIndex(0), 1.0f);
        QCOMPARE(scaleForIndex(5), 1.0f);
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(scaleIndexForScale(scaleForIndex(i)), i);
        }
    }

    // The metric crosses the table as an int, which QFETCH can read without registering the enum,
    // and is cast back in the test.
    void metricsAtFourScales_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("metric");
        QTest::addColumn<int>("expected");
        // Sums are scaled part by part: 125 x 1.25 = 156.25 gives 156, and 3 x 156 = 468. Scaling
        // 375 in one go would give 469, one pixel more than the three parts fill.
        QTest::newRow("home width 125%: 3 x scaled(125)") << 1.25f << int(Metric::HomeScreenWidth) << 468;
        // 15 x 1.5 gives 23 and 145 x 1.5 gives 218, so 23 + 2 x 218 = 459; the whole 305 scaled
        // at once would be 458.
        QTest::newRow("home height 150%: 15 + 2 x 145") << 1.5f << int(Metric::HomeScreenHeight) << 459;
        QTest::newRow("bubble shadow 100%") << 1.0f << int(Metric::BubbleShadowHeight) << 2;
        // An exception to the rounding rule: 2 x 1.25 = 2.5 would round to 3, but the shadow stays
        // at 2.
        QTest::newRow("bubble shadow 125%") << 1.25f << int(Metric::BubbleShadowHeight) << 2;
        QTest::newRow("bubble shadow 150%") << 1.5f << int(Metric::BubbleShadowHeight) << 3;
        QTest::newRow("bubble shadow 200%") << 2.0f << int(Metric::BubbleShadowHeight) << 4;
        // The large shadow is 20 at both ends of the scale, while the small one grows as 8 x
        // scale.
        QTest::newRow("large shadow 100%") << 1.0f << int(Metric::LargeShadow) << 20;
        QTest::newRow("large shadow 200%") << 2.0f << int(Metric::LargeShadow) << 20;
        QTest::newRow("small shadow 100%") << 1.0f << int(Metric::SmallShadow) << 8;
        QTest::newRow("small shadow 125%") << 1.25f << int(Metric::SmallShadow) << 10;
        QTest::newRow("small shadow 150%") << 1.5f << int(Metric::SmallShadow) << 12;
        QTest::newRow("small shadow 200%") << 2.0f << int(Metric::SmallShadow) << 16;
        // 4 x 1.25 would be 5, but the radius stays at 4; at 150% and 200% it equals 4 x scale.
        QTest::newRow("popup radius 125%") << 1.25f << int(Metric::PopupRadius) << 4;
        QTest::newRow("popup radius 150%") << 1.5f << int(Metric::PopupRadius) << 6;
        QTest::newRow("popup radius 200%") << 2.0f << int(Metric::PopupRadius) << 8;
        QTest::newRow("organization avatar 150%: 75 - 2 x 9")
            << 1.5f << int(Metric::OrganizationRowAvatar) << 57;
        QTest::newRow("spare row sum 125%: 8 + 85 + 28") << 1.25f << int(Metric::SpareRowSum) << 121;
        QTest::newRow("profile header 125%: 150 + 31") << 1.25f << int(Metric::ProfileHeaderHeight) << 181;
        QTest::newRow("first field") << 1.25f << int(Metric::MainWindowMinWidth) << 563;
        QTest::newRow("spacing 1 at 150%") << 1.5f << int(Metric::Spacing1) << 2;
        QTest::newRow("last field") << 2.0f << int(Metric::ScreenSourceSpacing) << 32;
    }

    void metricsAtFourScales()
    {
        QFETCH(float, scale);
        QFETCH(int, metric);
        QFETCH(int, expected);
        const GuiStyle style(scale);
        QCOMPARE(style.scale(), scale);
        QCOMPARE(style.metric(Metric(metric)), expected);
        QCOMPARE(style.viewStackRatio(), 0.5f);
    }

    // Each glyph size is listed with its pixel size. At ratio 1 the two are equal; at ratio 2 the
    // first is half the second, cut to a whole number: 45 / 2 gives 22.
    void emojiMetrics_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("hiDpi");
        QTest::addColumn<int>("ratio");
        QTest::addColumn<QList<int>>("expected");
        // text, text px, large, large px, small, small px, picker, picker px, cell, padding, bottom padding
        QTest::newRow("100%") << 1.0f << false << 1 << QList<int>{22, 22, 72, 72, 17, 17, 27, 27, 44, 10, 20};
        QTest::newRow("125%") << 1.25f << false << 1
                              << QList<int>{27, 27, 90, 90, 21, 21, 36, 36, 58, 13, 25};
        QTest::newRow("150%") << 1.5f << false << 1
                              << QList<int>{36, 36, 108, 108, 28, 28, 45, 45, 73, 15, 30};
        QTest::newRow("200%") << 2.0f << false << 1
                              << QList<int>{45, 45, 144, 144, 36, 36, 56, 56, 91, 20, 40};
        // At ratio 2 the pixel sizes are those of the 200% row, and they are the same at 100% and
        // 150%. Only the paddings still follow the scale, from 10 and 20 to 15 and 30.
        QTest::newRow("ratio 2 at 100%")
            << 1.0f << true << 2 << QList<int>{22, 45, 72, 144, 18, 36, 28, 56, 45, 10, 20};
        QTest::newRow("ratio 2 at 150%")
            << 1.5f << true << 2 << QList<int>{22, 45, 72, 144, 18, 36, 28, 56, 45, 15, 30};
    }

    void emojiMetrics()
    {
        QFETCH(float, scale);
        QFETCH(bool, hiDpi);
        QFETCH(int, ratio);
        QFETCH(QList<int>, expected);
        // Set before the style is built, so the values count whether the sizes are worked out in
        // the constructor or in emoji().
        config::setHiDpiDisplay(hiDpi);
        config::setIntegerDevicePixelRatio(ratio);
        const EmojiMetrics e = GuiStyle(scale).emoji();
        // The order must match the columns named in the data function; a mismatch is reported by
        // its index in the list.
        const QList<int> actual{e.textSize,          e.textPixelSize,      e.largeSize,
                                e.largePixelSize,    e.smallSize,          e.smallPixelSize,
                                e.pickerSize,        e.pickerPixelSize,    e.pickerCellWidth,
                                e.pickerPaddingLeft, e.pickerPaddingBottom};
        QCOMPARE(actual, expected);
        QCOMPARE(e.pickerCellHeight, e.pickerCellWidth);
        QCOMPARE(e.padding, 0);
        QCOMPARE(e.pickerColumns, 7);
        QCOMPARE(e.pickerRows, 8);
    }

    void dialogStyles()
    {
        const GuiStyle style(1.25f);
        const DialogStyle& def = style.dialogStyle(DialogKind::Default);
        QCOMPARE(def.width, 500);
        QCOMPARE(def.height, 400);
        QCOMPARE(def.spacing, 6);
        QCOMPARE(def.horizontalPadding, 38);
        QCOMPARE(def.verticalPadding, 38);
        QCOMPARE(def.spacingLarge, 15);
        const DialogStyle& readStatus = style.dialogStyle(DialogKind::ReadStatus);
        QCOMPARE(readStatus.width, 400);
        QCOMPARE(readStatus.height, 625);
        QCOMPARE(readStatus.horizontalPadding, 19);
        // A dialog kind can have 0 for a width, height or padding, and it is still 0 at 125%. The
        // spacing is 6 all the same, as in the default dialog.
        const DialogStyle& call = style.dialogStyle(DialogKind::Call);
        QCOMPARE(call.width, 0);
        QCOMPARE(call.horizontalPadding, 0);
        QCOMPARE(call.spacing, 6);
        QCOMPARE(style.dialogStyle(DialogKind::MessageBox).height, 0);
        QCOMPARE(style.dialogStyle(DialogKind::ScreenSharing).width, 800);

        // No spacing is passed in, yet spacingLarge comes out as 15, the default dialog's value at
        // this scale.
        const DialogStyle made = makeDialogStyle(style, 300, 0, 30, 30);
        QCOMPARE(made.width, style.dialogStyle(DialogKind::MessageBox).width);
        QCOMPARE(made.spacingLarge, 15);
    }

    // The first check relies on no earlier test having replaced the global style.
    void globalStyleReplaced()
    {
        QCOMPARE(guiStyle().scale(), 1.0f);
        setGuiStyle(1.5f);
        QCOMPARE(guiStyle().scale(), 1.5f);
        QCOMPARE(guiStyle().metric(Metric::Spacing5), 8);
        setGuiStyle(1.0f);
    }

    // The three forms name one colour: 0x2e, 0x7d and 0x6a are 46, 125 and 106, and the top byte
    // of a QRgb is the alpha. They must therefore share one record.
    void colorCacheIdentity()
    {
        const StyleColor a(46, 125, 106, 255);
        const StyleColor b(QRgb(0xff2e7d6a));
        const StyleColor c(QColor(QStringLiteral("#2e7d6a")));
        QVERIFY(!a.isNull());
        QCOMPARE(a.data(), b.data());
        QCOMPARE(a.data(), c.data());
        QVERIFY(!a.isOwned());
        QCOMPARE(a.pen().color(), a.color());
        QCOMPARE(a.brush().style(), Qt::SolidPattern);
        QVERIFY(StyleColor(Qt::white).data() == StyleColor(255, 255, 255).data());
        // Alpha counts in the lookup: white at 0x80 has a record of its own.
        QVERIFY(StyleColor(0x80ffffff).data() != StyleColor(Qt::white).data());
    }

    void ownedColorsAreDeepCopies()
    {
        const StyleColor accent(0xff2e7d6a);
        auto* copy = new StyleColor;
        {
            // dark is destroyed at the end of this block while the copy is read after it. A copy
            // that merely took over the pointer would then read freed data.
            const StyleColor dark = accent.darker(120);
            QVERIFY(dark.isOwned());
            QCOMPARE(dark.color(), accent.color().darker(120));
            *copy = dark;
            QVERIFY(copy->isOwned());
            QVERIFY(copy->data() != dark.data());
        }
        QCOMPARE(copy->color(), accent.color().darker(120));
        delete copy;

        StyleColor shared = accent;
        QCOMPARE(shared.data(), accent.data());
        // The record is still shared with accent here, so setColor() has to detach first. Writing
        // in place would turn accent red, and with it the later lookup of 0xff2e7d6a.
        shared.setColor(Qt::red);
        QVERIFY(shared.isOwned());
        QCOMPARE(shared.color(), QColor(Qt::red));
        QCOMPARE(accent.color(), QColor(0x2e, 0x7d, 0x6a));
        QCOMPARE(StyleColor(0xff2e7d6a).color(), QColor(0x2e, 0x7d, 0x6a));
        // Self-assignment must not release the owned data before copying it.
        shared = shared;
        QCOMPARE(shared.color(), QColor(Qt::red));
    }

    void derivedColors()
    {
        const StyleColor accent(0xff2e7d6a);
        // The argument is the share taken away: 255 x (1 - 0.7) = 76.5, cut to 76. Unlike
        // darker(), the result is a shared record, the same one that a direct request for alpha 76
        // finds.
        const StyleColor faded = accent.withTransparency(0.7f);
        QCOMPARE(faded.color().alpha(), 76);
        QVERIFY(!faded.isOwned());
        QCOMPARE(faded.data(), StyleColor(46, 125, 106, 76).data());
        // A share above 1 stops at alpha 0 instead of going negative.
        QCOMPARE(accent.withTransparency(1.5f).color().alpha(), 0);
        QCOMPARE(accent.lighter(120).color(), accent.color().lighter(120));

        // A null colour stays null through each derivation, and its brush and pen are Qt's default
        // ones.
        const StyleColor none;
        QVERIFY(none.darker(120).isNull());
        QVERIFY(none.lighter(120).isNull());
        QVERIFY(none.withTransparency(0.5f).isNull());
        QCOMPARE(none.brush(), QBrush());
        QCOMPARE(none.pen(), QPen());
    }

    // Size, flags and family together pick the record, and the family may be given by index or by
    // name.
    void fontCacheAndVariants()
    {
        const StyleFont regular(13, 0, 0);
        QCOMPARE(regular.data(), StyleFont(13, 0, 0).data());
        QCOMPARE(regular.data(), StyleFont(13, 0, QStringLiteral("Open Sans")).data());
        QCOMPARE(regular->font.pixelSize(), 13);
        QCOMPARE(regular->height, regular->metrics.height());
        QCOMPARE(regular->ellipsisWidth, 3 * regular->metrics.horizontalAdvance(QLatin1Char('.')));
        QCOMPARE(regular->font.styleStrategy(), QFont::PreferQuality);

        // Variants and directly built fonts meet in the same records. Asking for a flag already
        // set returns the same pointer, and taking it off leads back to the regular font.
        const StyleFontData* bold = regular->bold(true);
        QCOMPARE(bold->fontFlags(), int(StyleFontData::Bold));
        QVERIFY(bold->font.bold());
        QCOMPARE(bold->bold(true), bold);
        QCOMPARE(bold->bold(false), regular.data());
        QCOMPARE(bold->bold(false)->bold(true), bold);
        QCOMPARE(StyleFont(13, StyleFontData::Bold, 0).data(), bold);

        // Each call changes one flag and keeps the others, so the three together give 7 and
        // removing two ends at the bold record again.
        const StyleFontData* boldItalicUnderline = bold->italic(true)->underline(true);
        QCOMPARE(boldItalicUnderline->fontFlags(), 7);
        QVERIFY(boldItalicUnderline->font.underline());
        QCOMPARE(boldItalicUnderline->italic(false)->underline(false), bold);

        QVERIFY(StyleFont(14, 0, 0).data() != regular.data());
        QVERIFY(StyleFont(13, 0, 1).data() != regular.data());
        QCOMPARE(StyleFont(13, 0, 1)->familyIndex(), 1);
    }

    void familyRegistry()
    {
        QCOMPARE(StyleFont::familyIndex(QStringLiteral("Open Sans")), 0);
        QCOMPARE(StyleFont::familyIndex(QStringLiteral("Open Sans Semibold")), 1);
        // Looking up an unknown name registers it, and a second lookup returns the same index. 0
        // and 1 are taken beforehand, hence at least 2.
        const int added = StyleFont::familyIndex(QStringLiteral("Some Family"));
        QVERIFY(added >= 2);
        QCOMPARE(StyleFont::familyIndex(QStringLiteral("Some Family")), added);
        QCOMPARE(StyleFont::familyName(added), QStringLiteral("Some Family"));
        QCOMPARE(StyleFont(12, 0, QStringLiteral("Some Family"))->familyIndex(), added);

        const int standIn = StyleFont::familyIndex(QStringLiteral("Missing Semibold"));
        StyleFont::setFamilySubstitute(standIn, QStringLiteral("Open Sans"), QFont::DemiBold);
        const StyleFont substituted(12, 0, standIn);
        QCOMPARE(substituted->font.family(), QStringLiteral("Open Sans"));
        QCOMPARE(substituted->font.weight(), QFont::DemiBold);
        QCOMPARE(substituted->familyIndex(), standIn);
        QVERIFY(substituted->bold(true)->font.bold());
    }
    void pixmapRatio()
    {
        QPixmap raw(60, 45);
        raw.fill(Qt::red);
        // With the flag off the 2.0 is ignored. With it on, sizes are divided and cut: 60 / 2 =
        // 30, and 45 / 2 = 22.5 gives 22.
        const StylePixmap plain(raw, false, 2.0f);
        QCOMPARE(plain.width(), 60);
        QCOMPARE(plain.pixmap().devicePixelRatio(), 1.0);
        const StylePixmap hiDpi(raw, true, 2.0f);
        QCOMPARE(hiDpi.width(), 30);
        QCOMPARE(hiDpi.height(), 22);
        QCOMPARE(hiDpi.rect(), QRect(0, 0, 30, 22));
        QCOMPARE(hiDpi.pixmap().devicePixelRatio(), 2.0);
        // copy() counts raw pixels, so 20 of them are 10 wide at ratio 2.
        const StylePixmap part = hiDpi.copy(0, 0, 20, 20);
        QCOMPARE(part.width(), 10);
        QVERIFY(part.useRatio());
        StylePixmap scaled = plain;
        scaled.scaleToWidth(30);
        // The height follows the width: 45 x 30 / 60 = 22.5, rounded up to 23 here, unlike the cut
        // in height().
        QCOMPARE(scaled.pixmap().size(), QSize(30, 23));
        QVERIFY(StylePixmap(QStringLiteral(":/missing.png"), false, 1.0f).isNull());
    }

    void pixmapTints()
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixel(0, 0, qRgba(10, 20, 30, 255));
        image.setPixel(1, 0, qRgba(10, 20, 30, 100));
        const StylePixmap icon(QPixmap::fromImage(image), true, 2.0f);
        const StyleColor color(0xff2e7d6a);

        const QImage tinted = icon.tinted(color).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(tinted.pixel(0, 0), qRgba(0x2e, 0x7d, 0x6a, 255));
        // Red is a colour channel that survives premultiplied storage at alpha 100: 46 is stored
        // as 18 and reads back as 46, while blue 106 becomes 42 and reads back as 107.
        QCOMPARE(qAlpha(tinted.pixel(1, 0)), 100);
        QCOMPARE(qRed(tinted.pixel(1, 0)), 0x2e);
        QCOMPARE(qAlpha(tinted.pixel(2, 2)), 0);
        QCOMPARE(icon.tinted(color).pixmap().devicePixelRatio(), 2.0);

        // cutout() reverses the alpha: the opaque pixel becomes a hole, a clear one takes the full
        // colour, and 100 becomes 255 - 100 = 155.
        const QImage hole = icon.cutout(color).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(hole.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(hole.pixel(1, 0)), 155);
        QCOMPARE(hole.pixel(3, 3), qRgba(0x2e, 0x7d, 0x6a, 255));
    }
};

// Pixmaps and fonts need a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(TestGuiStyle)
#include "tst_guistyle.moc"
