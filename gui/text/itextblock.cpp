/*
 * Packs a block's style, type and link into one word, records the spaces at its ends, and derives
 * its font from the style bits.
 */
#include "gui/text/itextblock.h"

#include "gui/text/textstyle.h"

namespace cvd::gui {

ITextBlock::ITextBlock(const StyleFont& font, const QString& text, quint16 from, quint16 length,
                       quint8 styleFlags, quint16 linkIndex, TextBlockType type)
    : m_from(from)
    , m_flags((quint32(linkIndex) << 12) | (quint32(type) << 8) | styleFlags)
{
    // An empty block has no last character to read.
    if (length == 0) {
        return;
    }
    // A 5 pixel space becomes 320; a block of one space gets both widths.
    const qint32 space = font->spaceWidth << 6;
    if (text.at(from + length - 1) == QLatin1Char(' ')) {
        m_trailingSpace = space;
    }
    if (text.at(from) == QLatin1Char(' ')) {
        m_leadingSpace = space;
    }
}

StyleFont blockStyleFont(const StyleFont& base, quint32 styleFlags)
{
    if (styleFlags & (Code | Pre)) {
        return StyleFont(base->pixelSize, base->flags, monospaceFont()->family);
    }
    StyleFont font = base;
    if (styleFlags & Bold) {
        font = font->bold(true);
    } else if (styleFlags & Semibold) {
        font = StyleFont(base->pixelSize, base->flags, semiboldFont()->family);
    }
    if (styleFlags & Italic) {
        font = font->italic(true);
    }
    if (styleFlags & Underline) {
        font = font->underline(true);
    }
    // Comes last because it replaces the font built so far, italic and underline included.
    if (styleFlags & TildeGlyph) {
        font = semiboldFont();
    }
    return font;
}

} // namespace cvd::gui
