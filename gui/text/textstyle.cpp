#include "gui/text/textstyle.h"

#include "gui/style/guistyle.h"

namespace cvd::gui {

namespace {

// Slots of the style's font table holding the semibold and the monospace text fonts.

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
    return guiStyle().font(FontSlot::Semibold);
}

StyleFont monospaceFont()
{
    return guiStyle().font(FontSlot::Fixed);
}

} // namespace cvd::gui
