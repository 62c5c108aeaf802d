#pragma once

#include "gui/emoji/emojientry.h"

#include <QString>

namespace cvd::gui {

// The flag emoji of a two-letter country code (either case), null when the list has none.
EmojiPtr flagEmoji(const QString& code);
// The text of a 64-bit emoji code: its upper 32-bit word, then its lower one, each as its non-zero
// upper 16-bit unit and its lower unit.
QString emojiCodeToText(quint64 code);

} // namespace cvd::gui
