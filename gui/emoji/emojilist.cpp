/*
 * Unpacks the generated tables into one process-wide vector of entries and hands it to the
 * matcher. Everything else refers to entries by pointer into that vector, so it is filled once and
 * never grows afterwards. Category lists are made from the index table on demand and kept.
 */
#include "gui/emoji/emojilist.h"

#include "emojilistdata.h"
#include "gui/emoji/emojimatcher.h"

#include <vector>

namespace cvd::gui {

namespace {

constexpr quint32 BaseMask = 0xFFF;
constexpr int LengthShift = 12;
constexpr quint32 LengthMask = 0x3F;
constexpr quint32 PostfixBit = 1u << 18;
constexpr quint32 SkinTonesBit = 1u << 19;

// The list goes at exit, when its match table may still be in the making on a worker.
struct EmojiEntries
{
    // The body runs before the list member is destroyed, so the matcher lets go of the entries
    // while they still exist.
    ~EmojiEntries() { EmojiMatcher::instance().release(); }

    std::vector<EmojiEntry> list;
};

std::vector<EmojiEntry>& entries()
{
    static EmojiEntries entries;
    return entries.list;
}

} // namespace

void buildEmojiList()
{
    auto& list = entries();
    if (!list.empty())
        return;
    // Room for all entries up front: a reallocation would leave the base pointers taken below
    // dangling.
    list.reserve(emoji::data::kEntryCount);
    const char16_t* cursor = emoji::data::textPool;
    for (const quint32 word : emoji::data::packedEntries) {
        // The low 12 bits hold the 1-based position of the base, the next 6 the text length. The
        // word 0x42005 gives base 5 (list[4]), length 2 and the postfix flag.
        const quint32 base = word & BaseMask;
        const int length = int((word >> LengthShift) & LengthMask);
        EmojiEntry entry;
        entry.text = QString::fromRawData(reinterpret_cast<const QChar*>(cursor), length);
        // The base is looked up among the entries added so far, so it must come before its
        // variants.
        entry.base = base ? &list[base - 1] : nullptr;
        entry.index = qint32(list.size());
        entry.postfixFE0F = word & PostfixBit;
        entry.hasSkinTones = word & SkinTonesBit;
        list.push_back(entry);
        cursor += length;
    }
    EmojiMatcher::instance().build(list.data(), int(list.size()));
}

int emojiCount()
{
    return int(entries().size());
}

EmojiPtr emojiByIndex(int index)
{
    const auto& list = entries();
    if (index < 0 || index >= int(list.size()))
        return nullptr;
    return &list[index];
}

QList<EmojiPtr> buildCategoryEmojiList(int start, int count)
{
    QList<EmojiPtr> result;
    // Subtracting count from the table size avoids the overflow that start + count could have.
    if (count <= 0 || start < 0 || start > emoji::data::kCategoryIndexSize - count)
        return result;
    result.reserve(count);
    for (int p = start; p < start + count; ++p) {
        // Positions outside the list are skipped, so the result can be shorter than count.
        if (const EmojiPtr emoji = emojiByIndex(emoji::data::categoryIndex[p]))
            result.append(emoji);
    }
    return result;
}

const QList<EmojiPtr>& emojiCategory(int category)
{
    static const QList<EmojiPtr> empty;
    static std::array<QList<EmojiPtr>, emoji::data::categorySlices.size()> lists;
    static std::array<bool, emoji::data::categorySlices.size()> built = {};
    if (category < 0 || category >= int(lists.size()))
        return empty;
    // Nothing is marked as built while the emoji list is empty, so an early call does not fix a
    // category as empty.
    if (!built[category] && emojiCount() > 0) {
        const auto [start, count] = emoji::data::categorySlices[category];
        lists[category] = buildCategoryEmojiList(start, count);
        built[category] = true;
    }
    return lists[category];
}

} // namespace cvd::gui
