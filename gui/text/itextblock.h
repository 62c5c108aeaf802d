#pragma once

#include "gui/style/stylefont.h"

#include <QString>

namespace cvd::gui {

// Style bits of a block, the low byte of its flags word.
enum TextBlockFlag : quint32
{
    Bold = 0x01,
    Italic = 0x02,
    Underline = 0x04,
    TildeGlyph = 0x08,
    Semibold = 0x10,
    Code = 0x20,
    Pre = 0x40,
};

// The block type, bits 8-11 of the flags word.
enum TextBlockType : quint32
{
    NewlineType = 1,
    TextType = 2,
    EmojiType = 3,
    SkipType = 4,
};

// One laid-out piece of a rich text: it covers the text from its position up to the next block's.
// Widths are 26.6 fixed point.
class ITextBlock
{
public:
    virtual ~ITextBlock() = default;
    virtual ITextBlock* clone() const = 0;

    quint16 from() const { return m_from; }
    quint32 flags() const { return m_flags; }
    TextBlockType type() const { return TextBlockType((m_flags >> 8) & 0xF); }
    quint32 styleFlags() const { return m_flags & 0xFF; }
    quint16 linkIndex() const { return quint16((m_flags >> 12) & 0xFFFF); }
    void setLinkIndex(quint16 index) { m_flags = (m_flags & ~0x0FFFF000u) | (quint32(index) << 12); }

    qint32 width() const { return m_width; }
    qint32 leadingSpace() const { return m_leadingSpace; }
    qint32 trailingSpace() const { return m_trailingSpace; }

protected:
    // The space widths come from spaces at the block's ends; the text holds the block's characters.
    ITextBlock(const StyleFont& font, const QString& text, quint16 from, quint16 length, quint8 styleFlags,
               quint16 linkIndex, TextBlockType type);
    ITextBlock(const ITextBlock&) = default;
    ITextBlock& operator=(const ITextBlock&) = delete;

    quint16 m_from;
    quint32 m_flags;
    qint32 m_width = 0;
    qint32 m_leadingSpace = 0;
    qint32 m_trailingSpace = 0;
};

// The font a block of those style flags is measured and drawn with.
StyleFont blockStyleFont(const StyleFont& base, quint32 styleFlags);

} // namespace cvd::gui
