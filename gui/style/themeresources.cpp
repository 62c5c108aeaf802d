#include "gui/style/themeresources.h"

#include "core/globalconfig.h"
#include "gui/style/cornerimages.h"
#include "gui/style/guistyle.h"
#include "gui/style/icontable.h"
#include "gui/style/imagehelpers.h"
#include "gui/style/scale.h"
#include "gui/style/svgiconloader.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QResource>
#include <QStringList>
#include <QThreadPool>

// The theme's resources live in this static library; rcc's initialiser must be called by name.
static void initThemeResources()
{
    Q_INIT_RESOURCE(theme);
}

namespace cvd::gui {

namespace {

StyleColor rowColour(const GuiStyle& style, const IconRow& row)
{
    if (row.colourMode == IconColourMode::None) {
        return StyleColor();
    }
    return row.palette ? style.color(*row.palette) : StyleColor(QRgb(row.rgb));
}

void loadRaster(const SvgIconLoader& loader, const IconRow& row)
{
    const quint8 index = loader.scaleIndex;
    const QString pattern = (index == 1 && !loader.hiDpi) ? QStringLiteral(":/icons/%0.png")
                                                          : QStringLiteral(":/icons/%0@2x.png");
    StylePixmap pixmap(pattern.arg(QLatin1String(row.name)), loader.hiDpi, loader.ratio);
    if (!pixmap.isNull() && (index == 2 || index == 3)) {
        const float f = index == 2 ? 0.625f : 0.75f;
        pixmap.scaleToWidth(roundHalfAwayFromZero(float(pixmap.width()) * f));
    }
    loader.style->setIcon(row.slot, pixmap);
}

void loadMirror(const SvgIconLoader& loader, const IconRow& row)
{
    GuiStyle& style = *loader.style;
    const StylePixmap* source = style.icon(IconSlot(row.sourceSlot));
    QPixmap mirrored;
    if (source && !source->isNull()) {
        mirrored = QPixmap::fromImage(source->pixmap().toImage().mirrored(false, true));
    }
    style.setIcon(row.slot, StylePixmap(mirrored, loader.hiDpi, loader.ratio));
}

// The theme's three faces, added before the process's first font.
void addThemeFontFamilies()
{
    for (const char* font :
         {":/fonts/OpenSans-Bold.ttf", ":/fonts/OpenSans-Regular.ttf", ":/fonts/OpenSans-Semibold.ttf"}) {
        // Added from the resource's own bytes: by its path Qt would read the font into the heap
        // once for the database and again for each face it opens.
        QFontDatabase::addApplicationFontFromData(QResource(QLatin1String(font)).uncompressedData());
    }
    const QString semibold = StyleFont::familyName(1);
    if (!QFontDatabase::hasFamily(semibold)) {
        // The semibold face may be listed as a weight of the regular family.
        StyleFont::setFamilySubstitute(1, StyleFont::familyName(0), QFont::DemiBold);
    }
}

void loadShadow(const SvgIconLoader& loader, const IconRow& row)
{
    GuiStyle& style = *loader.style;
    const QStringList names = QString::fromLatin1(row.name).split(QLatin1Char(','));
    const int index = loader.scaleIndex;
    const QString& name = (index >= 1 && index <= names.size()) ? names.at(index - 1) : names.first();
    style.setIcon(row.slot, StylePixmap(QStringLiteral(":/images/%0.png").arg(name), false, 1.0f));
}

void loadCutout(GuiStyle& style, const IconRow& row)
{
    const StylePixmap* source = style.icon(IconSlot(row.sourceSlot));
    style.setIcon(row.slot, source ? source->cutout(style.color(*row.palette)) : StylePixmap());
}

void loadRow(const SvgIconLoader& loader, const IconRow& row)
{
    GuiStyle& style = *loader.style;
    const QString name = QString::fromLatin1(row.name);
    switch (row.kind) {
    case IconKind::Background:
        style.setIcon(row.slot, StylePixmap(QStringLiteral(":/images/%0.png").arg(name), false, 1.0f));
        break;
    case IconKind::Raster:
        loadRaster(loader, row);
        break;
    case IconKind::Logo:
        if (!loadProductSvg(loader, row.slot, name, row.baseSize) && !style.icon(row.slot)) {
            style.setIcon(row.slot, StylePixmap());
        }
        break;
    case IconKind::Vector:
        if (!loadIconSvg(loader, row.slot, name, row.baseSize, row.keepHeight, rowColour(style, row),
                         row.colourMode) &&
            !style.icon(row.slot)) {
            style.setIcon(row.slot, StylePixmap());
        }
        break;
    case IconKind::Mirror:
        loadMirror(loader, row);
        break;
    case IconKind::Shadow:
        loadShadow(loader, row);
        break;
    case IconKind::Cutout:
        loadCutout(style, row);
        break;
    }
}

} // namespace

void registerThemeResources()
{
    initThemeResources();
}

void loadStyleColors(GuiStyle& style)
{
    // The entries holding a colour first: an entry the same as another takes that one's record.
    for (int i = 0; i < ColorSlotCount; ++i) {
        if (PaletteTable[size_t(i)].sameAs < 0) {
            style.setColor(ColorSlot(i), StyleColor(QRgb(PaletteTable[size_t(i)].rgba)));
        }
    }
    for (int i = 0; i < ColorSlotCount; ++i) {
        if (const int sameAs = PaletteTable[size_t(i)].sameAs; sameAs >= 0) {
            style.setColor(ColorSlot(i), style.color(ColorSlot(sameAs)));
        }
    }
    for (int i = 0; i < AvatarColorCount; ++i) {
        const StyleColor base(QRgb(AvatarColorTable[size_t(i)]));
        style.setAvatarColors(i, base, base.darker(DarkAvatarFactor));
    }
}

void loadStyleIcons(GuiStyle& style)
{
    initThemeResources();
    // The first image read lists the image plugins' folder; a worker's reader of the named format
    // lists it meanwhile, loading no plugin, and the window's first icons wait for it at most.
    QThreadPool::globalInstance()->start([] {
        QBuffer empty;
        QImageReader reader(&empty, "png");
        reader.setAutoDetectImageFormat(false);
        reader.canRead();
    });
    // A slot's rows run in this order of their kinds when the slot is first asked for; a mirror or
    // cutout asks for its source slot, which is then loaded whole first.
    style.setIconLoader([loader = SvgIconLoader{svgIconFactor(), &style}](int slot) {
        for (IconKind kind : {IconKind::Background, IconKind::Raster, IconKind::Logo, IconKind::Vector,
                              IconKind::Mirror, IconKind::Shadow, IconKind::Cutout}) {
            for (const IconRow& row : iconTable()) {
                if (int(row.slot) == slot && row.kind == kind) {
                    loadRow(loader, row);
                }
            }
        }
    });
}

void loadStyleFonts(GuiStyle& style)
{
    initThemeResources();
    // The fonts are made the first time each is asked for: the first screens show a few of them.
    StyleFont::setFamiliesLoader(&addThemeFontFamilies);
    const float scale = style.scale();
    style.setFontLoader([&style, scale](int index) {
        const StyleFontDefinition& font = StyleFontTable[size_t(index)];
        const int size = scaledSize(scale, font.baseSize);
        style.setFont(
            FontSlot(index),
            font.family == FixedFontFamily
                ? StyleFont(size, font.flags, QFontDatabase::systemFont(QFontDatabase::FixedFont).family())
                : StyleFont(size, font.flags, font.family));
    });
    style.setTextStyleLoader([&style, scale](int index) {
        const StyleFont regular(scaledSize(scale, 13), 0, 0);
        const StyleFont underlined(scaledSize(scale, 13), StyleFontData::Underline, 0);
        if (index == 0) {
            style.setTextStyle(0, {regular, underlined, style.color(ColorSlot::Accent),
                                   style.color(ColorSlot::DarkGreyText), style.color(ColorSlot::GreyText),
                                   style.color(ColorSlot::TextSelection), style.color(ColorSlot::GreyText),
                                   0.0f});
        } else {
            const StyleColor white(Qt::white);
            style.setTextStyle(1, {regular, underlined, white, white, white, style.color(ColorSlot::Accent),
                                   style.color(ColorSlot::Accent), 0.0f});
        }
    });
}

void loadCornerImages(GuiStyle& style)
{
    style.setCornerImagesLoader([&style](int set) {
        const float scale = style.scale();
        const int b = style.metric(Metric::BubbleShadowHeight);
        const int r9 = scaledSize(scale, 9);
        const int r11 = scaledSize(scale, 11);
        const int r4 = scaledSize(scale, 4);
        const StyleColor none;
        const StyleColor white(Qt::white);
        const struct
        {
            int radius;
            StyleColor fill;
            StyleColor shadow;
        } sets[GuiStyle::CornerSetCount] = {
            {r9, style.color(ColorSlot::OutgoingBubble), style.color(ColorSlot::OutgoingBubbleShadow)},
            {r9, style.color(ColorSlot::IncomingBubble), style.color(ColorSlot::IncomingBubbleShadow)},
            {r9, style.color(ColorSlot::MessageBlue), none},
            {r11, style.color(ColorSlot::TranslucentBadge), none},
            {r4, style.color(ColorSlot::ChoiceItem), none},
            {r4, style.color(ColorSlot::ChoiceItemAccent), none},
            {r9, white, none},
            {r4, white, none},
        };
        CornerImageSet images;
        makeCornerImages(sets[set].radius, sets[set].fill, sets[set].shadow, b, images);
        style.setCornerImages(set, images);
    });
}

void loadStyleResources(GuiStyle& style)
{
    loadStyleColors(style);
    loadStyleIcons(style);
    loadStyleFonts(style);
    loadCornerImages(style);
    // The photos' rounded corners use the corner masks.
    installPhotoEffects();
}

} // namespace cvd::gui
