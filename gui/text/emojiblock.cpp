/*
 * Sets an emoji block's width from the shared emoji size and padding, first at the text size and
 * again on updateWidth.
 */
#include "gui/text/emojiblock.h"

#include "gui/text/textstyle.h"

namespace cvd::gui {

EmojiBlock::EmojiBlock(const StyleFont& font, const QString& text, quint16 from, quint16 length,
                       quint8 styleFlags, quint16 linkIndex, EmojiPtr emoji)
    : ITextBlock(font, text, from, length, styleFlags, linkIndex, EmojiType)
    , m_emoji(emoji)
{
    m_width = emojiWidth(false);
}

void EmojiBlock::updateWidth(bool large)
{
    m_width = emojiWidth(large);
}

qint32 EmojiBlock::emojiWidth(bool large)
{
    // The shift gives 1/64 units: size 20 with padding 1 becomes 22 * 64 = 1408.
    return ((large ? largeEmojiSize() : emojiSize()) + 2 * emojiPadding()) << 6;
}

} // namespace cvd::gui
