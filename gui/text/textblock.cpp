/*
 * Passes a new block to the measurer, which fills in its words and widths; a block of length 0
 * stays without words.
 */
#include "gui/text/textblock.h"

#include "gui/text/textblockmeasurer.h"

namespace cvd::gui {

TextBlock::TextBlock(const StyleFont& font, const QString& text, qint32 minLayoutWidth, quint16 from,
                     quint16 length, quint8 styleFlags, quint16 linkIndex)
    : ITextBlock(font, text, from, length, styleFlags, linkIndex, TextType)
{
    if (length > 0) {
        TextBlockMeasurer(*this, font, text, minLayoutWidth, length).run();
    }
}

} // namespace cvd::gui
