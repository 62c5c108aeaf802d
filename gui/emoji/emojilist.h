#pragma once

#include "gui/emoji/emojientry.h"

#include <QList>

namespace cvd::gui {

// Builds the process-wide emoji list from the generated tables; later calls do nothing.
void buildEmojiList();
// The number of entries of the built list (0 before it is built).
int emojiCount();
// The entry at a 0-based position, null when the position is outside the list.
EmojiPtr emojiByIndex(int index);
// The picker category 0 to 6, built on first use; any other number gives an empty list.
const QList<EmojiPtr>& emojiCategory(int category);
// The entries named by the positions start .. start + count - 1 of the category index table.
QList<EmojiPtr> buildCategoryEmojiList(int start, int count);

} // namespace cvd::gui
