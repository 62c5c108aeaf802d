/*
 * Matches emoji at the start of a text by walking a trie of UTF-16 units. build stores the entries
 * and starts a worker, and ensureBuilt lets exactly one thread turn them into flat arrays under
 * the mutex. match then reads these arrays without a lock, relying on the acquire and release of
 * m_built. A first-unit bitmap turns away most text before any node is visited.
 */
#include "gui/emoji/emojimatcher.h"

#include "gui/emoji/emojilist.h"

#include <QThreadPool>

#include <algorithm>
#include <bit>
#include <map>
#include <memory>

namespace cvd::gui {

namespace {

constexpr char16_t VariationSelector16 = 0xFE0F;

// Keys that match only when U+FE0F follows: without it these characters are plain text signs.
constexpr char16_t KeysNeedingFE0F[] = {0x00A9, 0x00AE, 0x2122};

// A node of the temporary trie. The map keeps children sorted by unit, which both the search in
// child and the bit counting for the root depend on.
struct BuildNode
{
    std::map<char16_t, std::unique_ptr<BuildNode>> children;
    quint16 entry = 0;
    bool needsFE0F = false;
};

EmojiMatcher matchTable;

} // namespace

EmojiMatcher& EmojiMatcher::instance()
{
    return matchTable;
}

void EmojiMatcher::build(const EmojiEntry* entries, int count)
{
    {
        // Waits for a build under way, so that the entries are not exchanged while buildNow reads
        // them.
        QMutexLocker locker(&m_buildMutex);
        m_entries = entries;
        m_entryCount = count;
        m_built.store(false, std::memory_order_release);
    }
    // Made on a worker meanwhile; a match asked for before it is done waits for it or makes it.
    QThreadPool::globalInstance()->start([this] { ensureBuilt(); });
}

void EmojiMatcher::release()
{
    QMutexLocker locker(&m_buildMutex);
    m_entries = nullptr;
    m_entryCount = 0;
    m_nodes.clear();
    m_edgeUnits.clear();
    m_edgeTargets.clear();
    m_firstUnits.fill(0);
    // Marked as built although empty: a worker that comes late then returns at once, and match
    // stops at the cleared bitmap before it touches a node.
    m_built.store(true, std::memory_order_release);
}

void EmojiMatcher::ensureBuilt() const
{
    if (m_built.load(std::memory_order_acquire)) {
        return;
    }
    QMutexLocker locker(&m_buildMutex);
    // Checked again under the lock, because another thread may have finished the table while this
    // one waited.
    if (!m_built.load(std::memory_order_relaxed)) {
        // Filling the table is the one change after the list was given.
        const_cast<EmojiMatcher*>(this)->buildNow();
        m_built.store(true, std::memory_order_release);
    }
}

void EmojiMatcher::buildNow()
{
    const EmojiEntry* entries = m_entries;
    const int count = m_entryCount;
    BuildNode root;
    for (int i = 0; i < count; ++i) {
        BuildNode* node = &root;
        int units = 0;
        for (const QChar ch : entries[i].text) {
            // Keys leave out U+FE0F, as match skips it in the text too.
            if (ch.unicode() == VariationSelector16)
                continue;
            auto& next = node->children[ch.unicode()];
            if (!next)
                next = std::make_unique<BuildNode>();
            node = next.get();
            ++units;
        }
        // Stored from 1 so that 0 can mean no entry. Of two texts that differ only in U+FE0F the
        // later one wins.
        node->entry = quint16(i + 1);
        node->needsFE0F = units == 1 && std::find(std::begin(KeysNeedingFE0F), std::end(KeysNeedingFE0F),
                                                  entries[i].text[0].unicode()) != std::end(KeysNeedingFE0F);
    }

    // Breadth first, so that each node's children lie side by side.
    m_nodes.clear();
    m_edgeUnits.clear();
    m_edgeTargets.clear();
    // Serves as queue and numbering at once: a node's place here is its index in m_nodes. It grows
    // during the loop, hence the loop by index.
    std::vector<const BuildNode*> order{&root};
    for (size_t i = 0; i < order.size(); ++i) {
        const BuildNode* node = order[i];
        Node flat;
        flat.firstEdge = quint32(m_edgeUnits.size());
        flat.edgeCount = quint16(node->children.size());
        flat.entry = node->entry;
        flat.needsFE0F = node->needsFE0F;
        for (const auto& [unit, next] : node->children) {
            m_edgeUnits.push_back(unit);
            // The size before the push is the index the child is about to get; a root with three
            // children gets the targets 1, 2 and 3.
            m_edgeTargets.push_back(quint32(order.size()));
            order.push_back(next.get());
        }
        m_nodes.push_back(flat);
    }
    m_firstUnits.fill(0);
    for (const auto& [unit, next] : root.children)
        m_firstUnits[unit / 64] |= quint64(1) << (unit % 64);
    // Running count of the set bits in all earlier words, so that match can rank a first unit with
    // a single popcount.
    quint16 before = 0;
    for (size_t word = 0; word < m_firstUnits.size(); ++word) {
        m_firstUnitsBefore[word] = before;
        before += quint16(std::popcount(m_firstUnits[word]));
    }
}

int EmojiMatcher::child(const Node& node, char16_t unit) const
{
    const char16_t* first = m_edgeUnits.data() + node.firstEdge;
    const char16_t* last = first + node.edgeCount;
    const char16_t* found = first;
    // Units are sorted, so both ways stop at the first one not below the wanted unit; short lists
    // are simply scanned.
    if (node.edgeCount > 8) {
        found = std::lower_bound(first, last, unit);
    } else {
        while (found != last && *found < unit)
            ++found;
    }
    if (found == last || *found != unit)
        return -1;
    return int(m_edgeTargets[found - m_edgeUnits.data()]);
}

int EmojiMatcher::match(const QChar* begin, const QChar* end, int* length) const
{
    if (begin >= end)
        return 0;
    ensureBuilt();
    const char16_t first = begin->unicode();
    const quint64 word = m_firstUnits[first / 64];
    const quint64 bit = quint64(1) << (first % 64);
    if (!(word & bit))
        return 0;
    // The root's edges start at 0, so the rank of the unit is its edge index. If keys began with
    // just 0x23, 0x2A and 0xA9, then 0xA9 is bit 41 of word 2, with 2 bits in earlier words and 0
    // below it: edge 2.
    const int edge = m_firstUnitsBefore[first / 64] + std::popcount(word & (bit - 1));
    const Node* node = &m_nodes[m_edgeTargets[edge]];
    const QChar* cursor = begin + 1;
    int best = 0;
    int bestLength = 0;
    for (;;) {
        // A selector after the current unit is consumed before the node is judged, so it counts
        // towards the matched length.
        bool selector = false;
        if (cursor < end && cursor->unicode() == VariationSelector16) {
            ++cursor;
            selector = true;
        }
        // Remembers the longest entry so far and walks on. U+00A9 alone leaves best at 0; followed
        // by U+FE0F it matches with length 2.
        if (node->entry && (!node->needsFE0F || selector)) {
            best = node->entry;
            bestLength = int(cursor - begin);
        }
        if (cursor >= end)
            break;
        const int next = child(*node, cursor->unicode());
        if (next < 0)
            break;
        node = &m_nodes[next];
        ++cursor;
    }
    if (best && length)
        *length = bestLength;
    return best;
}

int matchEmojiSequence(const QChar* begin, const QChar* end, int* length)
{
    return EmojiMatcher::instance().match(begin, end, length);
}

EmojiPtr findEmoji(const QChar* begin, const QChar* end, int* length)
{
    const int position = matchEmojiSequence(begin, end, length);
    return position ? emojiByIndex(position - 1) : nullptr;
}

} // namespace cvd::gui
