/*
 * Returns the 1-based position of the longest emoji that begins the text, or 0.
 */
#include "gui/emoji/emojilistlookup.h"

#include "gui/emoji/emojimatcher.h"

namespace cvd::gui {

qint32 EmojiListLookup::emojiAt(const QString& text) const
{
    return matchEmojiSequence(text.constData(), text.constData() + text.size(), nullptr);
}

} // namespace cvd::gui
