#pragma once

#include "gui/emoji/emojientry.h"

#include <QChar>
#include <QMutex>

#include <array>
#include <atomic>
#include <vector>

namespace cvd::gui {

// The match table of the emoji list: a trie over UTF-16 code units of every entry's text with its
// U+FE0F removed. Built once after the list is given, on a worker or by the first match on any
// thread, and read-only afterwards.
class EmojiMatcher
{
public:
    static EmojiMatcher& instance();

    // The table is made from the entries, which must stay until release, on a worker or at the
    // first match, whichever comes first.
    void build(const EmojiEntry* entries, int count);
    // The entries go: a build under way is waited for, one still to come reads nothing, and
    // nothing matches until the next build.
    void release();

    // The 1-based list position of the longest entry that begins at begin, 0 for none. U+FE0F is
    // optional after every code unit; *length, when given, gets the units matched (only on a match).
    int match(const QChar* begin, const QChar* end, int* length) const;

private:
    struct Node
    {
        quint32 firstEdge = 0;
        quint16 edgeCount = 0;
        // 1-based position of the entry whose key ends here, 0 for none.
        quint16 entry = 0;
        // The key matches only with U+FE0F right after its character.
        bool needsFE0F = false;
    };

    int child(const Node& node, char16_t unit) const;
    void ensureBuilt() const;
    void buildNow();

    // One bit per code unit with which a key begins: most text is rejected by this alone. The
    // root's children are in unit order, so a unit's child is the number of set bits before it.
    std::array<quint64, 65536 / 64> m_firstUnits = {};
    std::array<quint16, 65536 / 64> m_firstUnitsBefore = {};
    std::vector<Node> m_nodes;
    std::vector<char16_t> m_edgeUnits;
    std::vector<quint32> m_edgeTargets;
    const EmojiEntry* m_entries = nullptr;
    int m_entryCount = 0;
    mutable std::atomic<bool> m_built{true};
    mutable QMutex m_buildMutex;
};

// The entry of the emoji that begins at begin (longest match), or null.
EmojiPtr findEmoji(const QChar* begin, const QChar* end, int* length);
// The 1-based list position of that entry, 0 for none.
int matchEmojiSequence(const QChar* begin, const QChar* end, int* length);

} // namespace cvd::gui
