/*
 * Manages the content of a rich text: setting it clears the old blocks and links, lets the parser
 * fill them, then measures. The text owns its blocks and deletes them itself, while links are
 * shared pointers.
 */
#include "gui/text/richtext.h"

#include "gui/text/itextblock.h"
#include "gui/text/richtextparser.h"

namespace cvd::gui {

RichText::RichText(int minLayoutWidth)
    : m_minLayoutWidth(minLayoutWidth << 6)
{}

RichText::RichText(const StyleFont& font, const QString& text, const RichTextOptions& options,
                   int minLayoutWidth, bool marked)
    : RichText(minLayoutWidth)
{
    if (marked) {
        setMarkedText(font, text, options);
    } else {
        setText(font, text, options);
    }
}

RichText::RichText(const RichText& other)
    : m_minLayoutWidth(other.m_minLayoutWidth)
{
    *this = other;
}

RichText& RichText::operator=(const RichText& other)
{
    // Self-assignment would otherwise delete the blocks about to be cloned.
    if (this == &other) {
        return *this;
    }
    m_minLayoutWidth = other.m_minLayoutWidth;
    m_naturalWidth = other.m_naturalWidth;
    m_naturalHeight = other.m_naturalHeight;
    m_text = other.m_text;
    m_font = other.m_font;
    m_direction = other.m_direction;
    deleteBlocks();
    m_blocks.reserve(other.m_blocks.size());
    for (const ITextBlock* block : other.m_blocks) {
        // Blocks are cloned because each text deletes its own; the links copied below stay shared
        // with the source.
        m_blocks.append(block->clone());
    }
    m_links = other.m_links;
    return *this;
}

RichText::~RichText()
{
    deleteBlocks();
}

void RichText::deleteBlocks()
{
    qDeleteAll(m_blocks);
    m_blocks.clear();
}

// The font, the text string and the minimum width are kept.
void RichText::clear()
{
    deleteBlocks();
    m_links.clear();
    m_naturalWidth = 0;
    m_naturalHeight = 0;
    m_direction = 2;
}

void RichText::setText(const StyleFont& font, const QString& text, const RichTextOptions& options)
{
    m_font = font;
    clear();
    RichTextParser(*this, text, options);
    // Measuring needs the parsed blocks, so it comes last.
    measure(true, options.direction);
}

} // namespace cvd::gui
