#pragma once

#include "gui/style/colorslot.h"
#include "gui/style/dialogstyle.h"
#include "gui/style/emojimetrics.h"
#include "gui/style/fontslot.h"
#include "gui/style/iconslot.h"
#include "gui/style/metrics.h"
#include "gui/style/palette.h"
#include "gui/style/richtextstyle.h"
#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylefonts.h"
#include "gui/style/stylepixmap.h"
#include "gui/style/styleslots.h"

#include <QImage>

#include <array>
#include <functional>
#include <memory>

namespace cvd::gui {

// Rounded corner images, in the order top-left, top-right, bottom-left, bottom-right.
struct CornerImageSet
{
    std::array<QImage, 4> images;
};

// The image at index 0 to 3 of a set; null for any other index.
const QImage* cornerImage(const CornerImageSet& set, int index);

// Every size, font, colour and image the program's widgets paint with, sizes already scaled.
// Built once at start-up for the chosen scale, read-only afterwards; the icons, fonts, text styles
// and corner images are made by the loaders the resources install, each the first time it is asked
// for (from any thread).
class GuiStyle
{
public:
    static constexpr int IconCount = IconSlotCount;
    static constexpr int CornerSetCount = 8;
    static constexpr int TextStyleCount = 2;

    // Computes every metric, the emoji metrics and the dialog styles; fonts, colours and
    // images stay empty until the resources are loaded.
    explicit GuiStyle(float scale);
    ~GuiStyle();

    GuiStyle(const GuiStyle&) = delete;
    GuiStyle& operator=(const GuiStyle&) = delete;

    float scale() const { return m_scale; }
    int metric(Metric m) const { return m_metrics[size_t(m)]; }
    // The main screen's view stack split.
    float viewStackRatio() const { return m_viewStackRatio; }
    const EmojiMetrics& emoji() const { return m_emoji; }
    const DialogStyle& dialogStyle(DialogKind kind) const { return m_dialogStyles[size_t(kind)]; }

    const StyleColor& color(ColorSlot slot) const { return m_palette[size_t(slot)]; }
    const StyleColor& avatarColor(int index) const { return m_avatarColors[size_t(index)]; }
    const StyleColor& darkAvatarColor(int index) const { return m_darkAvatarColors[size_t(index)]; }
    const StyleFont& font(FontSlot slot) const { return m_fonts.get(int(slot)); }
    const RichTextStyle& textStyle(int index) const { return m_textStyles.get(index); }
    // Null for a slot that stays empty.
    const StylePixmap* icon(IconSlot slot) const { return m_icons.get(int(slot)).get(); }
    // The slot's icon, or an empty pixmap when the slot stays empty.
    const StylePixmap& iconOrEmpty(IconSlot slot) const;
    const CornerImageSet& cornerImages(int set) const { return m_cornerImages.get(set); }

    // Filled by the resource loader.
    void setColor(ColorSlot slot, const StyleColor& color) { m_palette[size_t(slot)] = color; }
    void setAvatarColors(int index, const StyleColor& base, const StyleColor& dark);
    void setFont(FontSlot slot, const StyleFont& font) { m_fonts.set(int(slot), font); }
    void setTextStyle(int index, const RichTextStyle& style) { m_textStyles.set(index, style); }
    void setIcon(IconSlot slot, const StylePixmap& pixmap);
    // Each fills a slot the first time the slot is asked for; every slot is asked again.
    void setIconLoader(std::function<void(int)> loader) { m_icons.setLoader(std::move(loader)); }
    void setFontLoader(std::function<void(int)> loader) { m_fonts.setLoader(std::move(loader)); }
    void setTextStyleLoader(std::function<void(int)> loader) { m_textStyles.setLoader(std::move(loader)); }
    void setCornerImages(int set, const CornerImageSet& images) { m_cornerImages.set(set, images); }
    void setCornerImagesLoader(std::function<void(int)> loader)
    {
        m_cornerImages.setLoader(std::move(loader));
    }

private:
    float m_scale;
    std::array<int, MetricCount> m_metrics{};
    float m_viewStackRatio = 0.5f;
    EmojiMetrics m_emoji;
    std::array<DialogStyle, DialogKindCount> m_dialogStyles{};
    StyleSlots<RichTextStyle, TextStyleCount> m_textStyles;
    StyleSlots<StyleFont, FontSlotCount> m_fonts;
    StyleSlots<std::unique_ptr<StylePixmap>, IconCount> m_icons;
    StyleSlots<CornerImageSet, CornerSetCount> m_cornerImages;
    std::array<StyleColor, ColorSlotCount> m_palette;
    std::array<StyleColor, AvatarColorCount> m_avatarColors;
    std::array<StyleColor, AvatarColorCount> m_darkAvatarColors;
};

// The process-wide style, built at scale 1.0 on first use.
GuiStyle& guiStyle();
// Replaces the process-wide style by one built for the scale; done once at start-up.
void setGuiStyle(float scale);

} // namespace cvd::gui
