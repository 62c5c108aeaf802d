#pragma once

#include "gui/emoji/emojientry.h"

#include <QByteArray>
#include <QList>

namespace cvd::gui {

// Entries and their use counts, index-aligned.
struct RecentEmoji
{
    QList<EmojiPtr> emoji;
    QList<quint16> counts;
};

// The recent list always holds this many entries once it is set up.
constexpr int RecentEmojiCount = 42;

// Parses a stored blob; pairs whose index is not in the emoji list are dropped.
RecentEmoji loadRecentEmoji(const QByteArray& blob);
// Sets the recent list from a stored blob, or to the first entries of category 0 with count 0 when
// the blob does not hold exactly RecentEmojiCount entries.
void initRecentEmoji(const QByteArray& blob);
// Reorders the recent list, then serialises it.
QByteArray saveRecentEmoji();
// Counts a pick: a listed emoji's count grows, another replaces the last entry with count 1.
void recordEmojiUse(EmojiPtr emoji);
// One pass from the back that moves an entry in front of a smaller count; equal counts stay.
void reorderRecentEmoji();
// The counts of the recent list, index-aligned with emojiListForSection(-1).
const QList<quint16>& recentEmojiCounts();
// The list a selector section shows: -1 the live recent list, 0 to 6 the categories, else empty.
const QList<EmojiPtr>* emojiListForSection(int section);

} // namespace cvd::gui
