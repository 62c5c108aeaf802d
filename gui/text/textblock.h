#pragma once

#include "gui/text/itextblock.h"

#include <QList>

namespace cvd::gui {

// One word, or one part of a word cut at grapheme boundaries, of a text block. A negative width
// marks a part after which a line may end only while that word began the line.
struct TextBlockWord
{
    quint16 from = 0;
    // Overhang of the last glyph beyond its advance, never above 0.
    qint16 rightBearing = 0;
    qint32 width = 0;
    qint32 trailingSpace = 0;
};

// A run of text in one style and one link, shaped and cut into words once, when it is made.
class TextBlock : public ITextBlock
{
public:
    // minLayoutWidth (26.6) is the width beyond which words are cut at grapheme boundaries.
    TextBlock(const StyleFont& font, const QString& text, qint32 minLayoutWidth, quint16 from, quint16 length,
              quint8 styleFlags, quint16 linkIndex);

    ITextBlock* clone() const override { return new TextBlock(*this); }

    const QList<TextBlockWord>& words() const { return m_words; }
    // The last word's right bearing, 0 without words.
    qint32 rightBearing() const { return m_words.isEmpty() ? 0 : m_words.constLast().rightBearing; }

private:
    friend class TextBlockMeasurer;

    QList<TextBlockWord> m_words;
};

} // namespace cvd::gui
