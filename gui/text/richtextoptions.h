#pragma once

#include <QtGlobal>

namespace cvd::gui {

// How a text is parsed and laid out.
struct RichTextOptions
{
    enum Flag : quint32
    {
        Multiline = 0x1,
        FindEntities = 0x2,
        // Obeyed only in text the program built itself (markup, link commands), never in a
        // peer's text.
        InlineCommands = 0x4,
        FindMentions = 0x8,
        FindHashtags = 0x10,
        FindBotCommands = 0x20,
        FindCodeSpans = 0x40,
        SocialLinksA = 0x100,
        SocialLinksB = 0x400,
    };

    quint32 flags = 0;
    // With maxHeight, caps how much text is kept; 0 for no cap. Pixels.
    qint32 maxWidth = 0;
    qint32 maxHeight = 0;
    // 0 left to right, 1 right to left, 2 from each paragraph's text.
    quint32 direction = 2;
};

} // namespace cvd::gui
