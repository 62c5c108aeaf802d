#pragma once

#include <QString>

namespace cvd::gui {

// One emoji of the emoji list. Entries never move once the list is built.
struct EmojiEntry
{
    // The UTF-16 sequence as listed; views the generated text pool.
    QString text;
    // The entry of which this one is a skin-tone variant, null for a base emoji.
    const EmojiEntry* base = nullptr;
    // Position in the list, which is also the emoji's sprite cell.
    qint32 index = 0;
    // Drawn with U+FE0F after it although its text has none.
    bool postfixFE0F = false;
    // Followed in the list by its five skin-tone variants.
    bool hasSkinTones = false;
};

using EmojiPtr = const EmojiEntry*;

} // namespace cvd::gui
