/*
 * Keeps the recently picked emoji with their use counts in one process-wide list and converts that
 * list to and from a byte blob. Start-up fills it from a stored blob or from category 0, picks
 * then change the counts or the last entry, and saving reorders before writing. Loading resolves
 * stored indexes through the emoji list, which must be built first.
 */
#include "gui/emoji/recentemoji.h"

#include "gui/emoji/emojilist.h"

#include <QDataStream>
#include <QIODevice>

#include <limits>

namespace cvd::gui {

namespace {

constexpr QDataStream::Version StreamVersion = QDataStream::Qt_5_13;
constexpr qint64 HeaderSize = 8;
// A pair is a qint32 index and a quint16 count, behind a qint64 count of pairs: 42 entries take 8
// + 42 × 6 = 260 bytes.
constexpr qint64 PairSize = 6;

RecentEmoji& recent()
{
    static RecentEmoji list;
    return list;
}

} // namespace

RecentEmoji loadRecentEmoji(const QByteArray& blob)
{
    RecentEmoji result;
    QDataStream stream(blob);
    stream.setVersion(StreamVersion);
    qint64 count = 0;
    stream >> count;
    // A count the data cannot hold comes from a damaged blob: refuse it rather than loop on it.
    if (stream.status() != QDataStream::Ok || count < 0 || count > (blob.size() - HeaderSize) / PairSize)
        return result;
    for (qint64 k = 0; k < count; ++k) {
        qint32 index = 0;
        quint16 uses = 0;
        stream >> index >> uses;
        if (const EmojiPtr emoji = emojiByIndex(index)) {
            result.emoji.append(emoji);
            result.counts.append(uses);
        }
    }
    return result;
}

void initRecentEmoji(const QByteArray& blob)
{
    RecentEmoji loaded = loadRecentEmoji(blob);
    // A dropped index also leaves the list short, so one unknown emoji among 42 replaces the whole
    // stored list with the defaults.
    if (loaded.emoji.size() != RecentEmojiCount) {
        loaded.emoji = emojiCategory(0).mid(0, RecentEmojiCount);
        loaded.counts = QList<quint16>(loaded.emoji.size(), 0);
    }
    recent() = loaded;
}

QByteArray saveRecentEmoji()
{
    reorderRecentEmoji();
    QByteArray blob;
    QDataStream stream(&blob, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    const RecentEmoji& list = recent();
    stream << qint64(list.emoji.size());
    for (qsizetype k = 0; k < list.emoji.size(); ++k)
        stream << qint32(list.emoji[k]->index) << list.counts[k];
    return blob;
}

void recordEmojiUse(EmojiPtr emoji)
{
    if (!emoji)
        return;
    RecentEmoji& list = recent();
    const qsizetype position = list.emoji.indexOf(emoji);
    if (position >= 0) {
        quint16& uses = list.counts[position];
        if (uses < std::numeric_limits<quint16>::max())
            ++uses;
        return;
    }
    // The new emoji takes the last place with count 1, so the next unlisted pick replaces it
    // unless a reorder has moved it forward.
    if (!list.emoji.isEmpty()) {
        list.emoji.removeLast();
        list.counts.removeLast();
    }
    list.emoji.append(emoji);
    list.counts.append(1);
}

void reorderRecentEmoji()
{
    RecentEmoji& list = recent();
    // Going from the back carries the largest count to the front but does not sort the rest: 1, 2,
    // 3 becomes 1, 3, 2 and then 3, 1, 2.
    for (qsizetype i = list.emoji.size() - 1; i >= 1; --i) {
        if (list.counts[i - 1] < list.counts[i]) {
            list.emoji.swapItemsAt(i - 1, i);
            list.counts.swapItemsAt(i - 1, i);
        }
    }
}

const QList<quint16>& recentEmojiCounts()
{
    return recent().counts;
}

const QList<EmojiPtr>* emojiListForSection(int section)
{
    if (section == -1)
        return &recent().emoji;
    return &emojiCategory(section);
}

} // namespace cvd::gui
