#include "gui/text/textstyle.h"

#include "gui/style/guistyle.h"

namespace cvd::gui {

namespace {

// Slots of the style's font table holding the semibold and the monospace text fonts.
constexpr int SemiboldFontSlot = 6;
constexpr int MonospaceFontSlot = 29;

const RichTextStyle*& currentStyle()
{
    static const RichTextStyle* style = nullptr;
    return style;
}

} // namespace

// Null stands for the default record, so that a style rebuilt at start-up leaves nothing dangling.
const RichTextStyle& currentRichTextStyle()
{
    const RichTextStyle* style = currentStyle();
    return style ? *style : guiStyle().textStyle(0);
}

void setRichTextStyle(const RichTextStyle* style)
{
    currentStyle() = style;
}

int emojiSize()
{
    return guiStyle().emoji().textSize;
}

int largeEmojiSize()
{
    return guiStyle().emoji().largeSize;
}

int emojiPadding()
{
    return guiStyle().emoji().padding;
}

int linkElideWidth()
{
    return guiStyle().metric(Metric::RichTextMaxWidth);
}

StyleFont semiboldFont()
{
    return guiStyle().font(SemiboldFontSlot);
}

StyleFont monospaceFont()
{
    return guiStyle().font(MonospaceFontSlot);
}

} // namespace cvd::gui
