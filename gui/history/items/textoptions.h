#pragma once

#include "gui/text/richtextoptions.h"

namespace cvd::gui {

// Names, captions and other short texts. Peer texts never obey inline commands.
inline constexpr RichTextOptions PlainTextOptions{RichTextOptions::Multiline, 0, 0, 2};
// Message texts: links, mentions and code spans found in the text.
inline constexpr RichTextOptions MessageTextOptions{
    RichTextOptions::Multiline | RichTextOptions::FindEntities | RichTextOptions::FindMentions |
        RichTextOptions::FindCodeSpans,
    0, 0, 2};
// In chats with bots the bot commands are links too.
inline constexpr RichTextOptions BotMessageTextOptions{
    MessageTextOptions.flags | RichTextOptions::FindBotCommands, 0, 0, 2};

} // namespace cvd::gui
