#pragma once

#include "gui/text/itextblock.h"

namespace cvd::gui {

// A reserved box of a given size; its one character in the text is a placeholder.
class SkipBlock : public ITextBlock
{
public:
    SkipBlock(const StyleFont& font, const QString& text, quint16 from, int width, int height,
              quint16 linkIndex)
        : ITextBlock(font, text, from, 1, 0, linkIndex, SkipType)
        , m_height(height)
    {
        m_width = width << 6;
    }

    ITextBlock* clone() const override { return new SkipBlock(*this); }

    int height() const { return m_height; }

private:
    int m_height;
};

} // namespace cvd::gui
