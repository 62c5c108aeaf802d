#pragma once

#include "gui/emoji/emojientry.h"
#include "gui/text/itextblock.h"

namespace cvd::gui {

// One emoji of a text, drawn from the sprite sheets; its spaces after it belong to it.
class EmojiBlock : public ITextBlock
{
public:
    EmojiBlock(const StyleFont& font, const QString& text, quint16 from, quint16 length, quint8 styleFlags,
               quint16 linkIndex, EmojiPtr emoji);

    ITextBlock* clone() const override { return new EmojiBlock(*this); }

    EmojiPtr emoji() const { return m_emoji; }
    // The width at the text emoji size, or the large size for a text of emoji only.
    void updateWidth(bool large);

    static qint32 emojiWidth(bool large);

private:
    EmojiPtr m_emoji;
};

} // namespace cvd::gui
