#pragma once

#include "gui/style/stylefont.h"

#include <QString>

namespace cvd::gui {

class TextBlock;

// Shapes a text block's characters once and cuts them into words and word parts.
class TextBlockMeasurer
{
public:
    TextBlockMeasurer(TextBlock& block, const StyleFont& font, const QString& text, qint32 minLayoutWidth,
                      quint16 length)
        : m_block(block)
        , m_font(font)
        , m_text(text)
        , m_minLayoutWidth(minLayoutWidth)
        , m_length(length)
    {}

    void run();

private:
    TextBlock& m_block;
    const StyleFont& m_font;
    const QString& m_text;
    qint32 m_minLayoutWidth;
    quint16 m_length;
};

} // namespace cvd::gui
