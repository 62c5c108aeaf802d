#pragma once

#include "gui/text/itextblock.h"

namespace cvd::gui {

// The line feed that ends a paragraph; never styled, never in a link.
class NewlineBlock : public ITextBlock
{
public:
    NewlineBlock(const StyleFont& font, const QString& text, quint16 from, quint16 length)
        : ITextBlock(font, text, from, length, 0, 0, NewlineType)
    {}

    ITextBlock* clone() const override { return new NewlineBlock(*this); }

    // Direction of the paragraph after this line feed: 0 left to right, 1 right to left, 2 unknown.
    int nextParagraphDirection() const { return m_nextDirection; }
    void setNextParagraphDirection(int direction) { m_nextDirection = direction; }

private:
    int m_nextDirection = 2;
};

} // namespace cvd::gui
