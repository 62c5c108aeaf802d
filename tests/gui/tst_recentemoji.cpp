#include "gui/emoji/emojilist.h"
#include "gui/emoji/recentemoji.h"

#include <QtTest>

using namespace cvd::gui;

namespace {

struct Pair
{
    qint32 index;
    quint16 count;
};

void appendBigEndian(QByteArray& bytes, quint64 value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// The stored form, written byte by byte: N as 64 bits, then 32-bit index and 16-bit count pairs.
QByteArray blob(const QList<Pair>& pairs)
{
    QByteArray bytes;
    appendBigEndian(bytes, quint64(pairs.size()), 8);
    for (const Pair& p : pairs) {
        appendBigEndian(bytes, quint32(p.index), 4);
        appendBigEndian(bytes, p.count, 2);
    }
    return bytes;
}

// The same blob with another entry count in its header.
QByteArray withCount(const QByteArray& stored, qint64 count)
{
    QByteArray header;
    appendBigEndian(header, quint64(count), 8);
    return header + stored.mid(8);
}

QList<Pair> firstPairs(int n, quint16 count = 0)
{
    QList<Pair> pairs;
    for (int i = 0; i < n; ++i)
        pairs.append({i, count});
    return pairs;
}

QList<int> indices(const QList<EmojiPtr>& list)
{
    QList<int> result;
    for (const EmojiPtr e : list)
        result.append(e->index);
    return result;
}

QList<int> range(int from, int to)
{
    QList<int> result;
    for (int i = from; i < to; ++i)
        result.append(i);
    return result;
}

const QList<EmojiPtr>& recentList()
{
    return *emojiListForSection(-1);
}

} // namespace

class TestRecentEmoji : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { buildEmojiList(); }

    void defaultList()
    {
        initRecentEmoji(QByteArray());
        QCOMPARE(indices(recentList()), range(0, 42));
        QCOMPARE(recentEmojiCounts(), QList<quint16>(42, 0));
        QCOMPARE(saveRecentEmoji(), blob(firstPairs(42)));
        QCOMPARE(saveRecentEmoji().size(), 260);
    }

    void storedList()
    {
        QList<Pair> pairs;
        for (int k = 0; k < 42; ++k)
            pairs.append({3128 - k * 7, quint16(100 - k)});
        initRecentEmoji(blob(pairs));
        QCOMPARE(recentList().first()->index, 3128);
        QCOMPARE(recentEmojiCounts().first(), quint16(100));
        QCOMPARE(saveRecentEmoji(), blob(pairs));
    }

    void corruptBlobs_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray good = blob(firstPairs(42, 1));
        QList<Pair> missing = firstPairs(42, 1);
        missing[5].index = 3129;
        QList<Pair> negative = firstPairs(42, 1);
        negative[9].index = -1;
        QTest::newRow("cut short") << good.left(good.size() - 3);
        QTest::newRow("header only") << good.left(8);
        QTest::newRow("half a header") << good.left(5);
        QTest::newRow("index no longer listed") << blob(missing);
        QTest::newRow("negative index") << blob(negative);
        QTest::newRow("41 entries") << blob(firstPairs(41, 1));
        QTest::newRow("43 entries") << blob(firstPairs(43, 1));
        QTest::newRow("count larger than the data") << withCount(good, 43);
        QTest::newRow("huge count") << withCount(good, std::numeric_limits<qint64>::max());
        QTest::newRow("negative count") << withCount(good, -5);
        QTest::newRow("count of minus one") << withCount(good, -1);
    }

    void corruptBlobs()
    {
        QFETCH(QByteArray, stored);
        initRecentEmoji(stored);
        QCOMPARE(indices(recentList()), range(0, 42));
        QCOMPARE(recentEmojiCounts(), QList<quint16>(42, 0));
    }

    void loadKeepsKnownPairs()
    {
        QList<Pair> pairs = firstPairs(42, 3);
        pairs[0].index = 5000;
        const RecentEmoji loaded = loadRecentEmoji(blob(pairs));
        QCOMPARE(loaded.emoji.size(), 41);
        QCOMPARE(loaded.emoji.first()->index, 1);
        QCOMPARE(loaded.counts, QList<quint16>(41, 3));
        QVERIFY(loadRecentEmoji(QByteArray()).emoji.isEmpty());
    }

    void pickAndReorder()
    {
        initRecentEmoji(QByteArray());
        const EmojiPtr newcomer = emojiByIndex(100);
        recordEmojiUse(newcomer);
        QCOMPARE(recentList().size(), 42);
        QCOMPARE(recentList().last(), newcomer);
        QCOMPARE(recentEmojiCounts().last(), quint16(1));
        QCOMPARE(recentList()[40]->index, 40);

        // A second newcomer while the selector stays open replaces the first.
        const EmojiPtr second = emojiByIndex(200);
        recordEmojiUse(second);
        QCOMPARE(recentList().last(), second);
        QVERIFY(!recentList().contains(newcomer));

        reorderRecentEmoji();
        QCOMPARE(recentList().first(), second);
        QCOMPARE(recentList()[1]->index, 0);

        // Picks of a listed emoji add to its count without moving it.
        recordEmojiUse(emojiByIndex(10));
        recordEmojiUse(emojiByIndex(10));
        QCOMPARE(recentList()[11]->index, 10);
        QCOMPARE(recentEmojiCounts()[11], quint16(2));
        reorderRecentEmoji();
        QCOMPARE(recentList()[0]->index, 10);
        QCOMPARE(recentList()[1], second);
    }

    void reorderPass_data()
    {
        QTest::addColumn<QList<quint16>>("counts");
        QTest::addColumn<QList<quint16>>("after");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("5 1 7") << QList<quint16>{5, 1, 7} << QList<quint16>{7, 5, 1} << QList<int>{2, 0, 1};
        QTest::newRow("1 2 3") << QList<quint16>{1, 2, 3} << QList<quint16>{3, 1, 2} << QList<int>{2, 0, 1};
        QTest::newRow("ties keep their order")
            << QList<quint16>{2, 2, 2} << QList<quint16>{2, 2, 2} << QList<int>{0, 1, 2};
    }

    void reorderPass()
    {
        QFETCH(QList<quint16>, counts);
        QFETCH(QList<quint16>, after);
        QFETCH(QList<int>, order);
        // The entries in front count more, so that only the last three move.
        QList<Pair> pairs = firstPairs(42, 100);
        for (int k = 0; k < counts.size(); ++k)
            pairs[39 + k].count = counts[k];
        initRecentEmoji(blob(pairs));
        reorderRecentEmoji();
        for (int k = 0; k < after.size(); ++k) {
            QCOMPARE(recentEmojiCounts()[39 + k], after[k]);
            QCOMPARE(recentList()[39 + k]->index, 39 + order[k]);
        }
    }

    void countStopsAtTheTop()
    {
        QList<Pair> pairs = firstPairs(42);
        pairs[0].count = 65535;
        initRecentEmoji(blob(pairs));
        recordEmojiUse(emojiByIndex(0));
        QCOMPARE(recentEmojiCounts()[0], quint16(65535));
    }

    void sections()
    {
        QCOMPARE(emojiListForSection(0), &emojiCategory(0));
        QCOMPARE(emojiListForSection(6)->size(), 546);
        QVERIFY(emojiListForSection(7)->isEmpty());
        QVERIFY(emojiListForSection(-2)->isEmpty());
        initRecentEmoji(QByteArray());
        const QList<EmojiPtr>* live = emojiListForSection(-1);
        recordEmojiUse(emojiByIndex(500));
        QCOMPARE(live->last()->index, 500);
    }
};

QTEST_APPLESS_MAIN(TestRecentEmoji)
#include "tst_recentemoji.moc"
