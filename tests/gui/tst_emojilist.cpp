/*
 * Pins the contents and order of the built emoji list: its totals, the uniqueness of its keys, the
 * place of the skin tone variants and the split into categories. A key is an entry's text without
 * U+FE0F, and the tests compare keys where the selector does not matter. The list has to be built
 * before the first test, and afterwards the tests just read it, so they do not depend on each
 * other's order. The fixed numbers belong together, so a change of the list's data will usually
 * touch several tests.
 */
#include "gui/emoji/emojilist.h"

#include <QtTest>

#include <set>

using namespace cvd::gui;

namespace {

QString fromCodePoints(std::initializer_list<char32_t> codePoints)
{
    QString text;
    for (const char32_t c : codePoints)
        text += QString::fromUcs4(&c, 1);
    return text;
}

// Removes every U+FE0F, not just one at the end, so sequences with a selector in the middle get
// the same key as those without.
QString withoutSelector(const QString& text)
{
    QString key = text;
    key.remove(QChar(0xFE0F));
    return key;
}

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

} // namespace

class TestEmojiList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { buildEmojiList(); }

    void counts()
    {
        QCOMPARE(emojiCount(), 3129);
        int bases = 0, variants = 0, skinTones = 0, postfixed = 0, selector = 0, keycaps = 0, flagPairs = 0,
            subdivisions = 0, joined = 0;
        for (int i = 0; i < emojiCount(); ++i) {
            const EmojiPtr e = emojiByIndex(i);
            // An entry knows its own position, which other code can use to get from an entry back
            // to its place in the list.
            QCOMPARE(e->index, i);
            const QList<uint> cps = e->text.toUcs4();
            (e->base ? variants : bases)++;
            skinTones += e->hasSkinTones;
            postfixed += e->postfixFE0F;
            selector += cps.contains(0xFE0F);
            keycaps += cps.contains(0x20E3);
            flagPairs += cps.size() == 2 && isRegionalIndicator(cps[0]) && isRegionalIndicator(cps[1]);
            // U+E007F is the tag that closes a subdivision flag, so its presence identifies such a
            // sequence.
            subdivisions += cps.contains(0xE007F);
            joined += cps.contains(0x200D);
            QVERIFY(!cps.contains(0xFE0E));
            QVERIFY(e->text.size() >= 1 && e->text.size() <= 14);
            // The flag marks a single code point whose selector is not part of the stored text, so
            // code that needs the selector has to append it.
            if (e->postfixFE0F)
                QCOMPARE(cps.size(), 1);
        }
        QCOMPARE(bases, 1799);
        QCOMPARE(variants, 1330);
        // Five variants follow each of these entries, and 266 * 5 = 1330 is the number of variants
        // above.
        QCOMPARE(skinTones, 266);
        QCOMPARE(postfixed, 204);
        QCOMPARE(selector, 610);
        QCOMPARE(keycaps, 12);
        QCOMPARE(flagPairs, 248);
        QCOMPARE(subdivisions, 3);
        QCOMPARE(joined, 1045);
    }

    // The matcher relies on keys (texts without U+FE0F) being unique.
    void keys()
    {
        std::set<QString> keys;
        std::set<QString> prefixes;
        std::set<char16_t> firstUnits;
        for (int i = 0; i < emojiCount(); ++i) {
            const QString key = withoutSelector(emojiByIndex(i)->text);
            // insert reports false in second when the key was there already, so two entries that
            // differ just in U+FE0F fail here.
            QVERIFY2(keys.insert(key).second, qPrintable(key));
            // Collects the proper prefixes in UTF-16 units, the full key left out; a prefix may
            // therefore end in the middle of a surrogate pair.
            for (qsizetype n = 1; n < key.size(); ++n)
                prefixes.insert(key.left(n));
            firstUnits.insert(key[0].unicode());
        }
        int prefixKeys = 0;
        for (const QString& key : keys)
            prefixKeys += prefixes.count(key) > 0;
        // So many keys are also the beginning of a longer one. A matcher may not stop at the first
        // key it completes, but has to look on for a longer one.
        QCOMPARE(prefixKeys, 365);
        QCOMPARE(int(firstUnits.size()), 183);
        for (const char16_t unit : {char16_t(0x200D), char16_t(0x20E3), char16_t(0xFE0F)})
            QVERIFY(!firstUnits.count(unit));
        // No key starts in the middle of a surrogate pair, so a lone low surrogate can be turned
        // down at its first unit.
        for (const char16_t unit : firstUnits)
            QVERIFY(!QChar::isLowSurrogate(unit));
    }

    void variants()
    {
        for (int i = 0; i < emojiCount(); ++i) {
            const EmojiPtr e = emojiByIndex(i);
            if (!e->hasSkinTones)
                continue;
            QVERIFY(!e->base);
            const QList<uint> base = withoutSelector(e->text).toUcs4();
            for (int k = 1; k <= 5; ++k) {
                const EmojiPtr v = emojiByIndex(i + k);
                QCOMPARE(v->base, e);
                QVERIFY(!v->hasSkinTones);
                QList<uint> expected = base;
                // The tone goes directly behind the first code point, before any joiner. k = 1
                // gives 0x1F3FB and k = 5 gives 0x1F3FF.
                expected.insert(1, 0x1F3FA + k);
                QCOMPARE(withoutSelector(v->text).toUcs4(), expected);
            }
            // After the five variants comes another base entry or the end of the list, where
            // emojiByIndex returns null.
            QVERIFY(!emojiByIndex(i + 6) || !emojiByIndex(i + 6)->base);
        }
    }

    void entries()
    {
        QCOMPARE(emojiByIndex(0)->text, fromCodePoints({0x1F600}));
        QVERIFY(!emojiByIndex(0)->base);
        QCOMPARE(emojiByIndex(8)->text, fromCodePoints({0x263A}));
        QVERIFY(emojiByIndex(8)->postfixFE0F);
        QVERIFY(!emojiByIndex(-1));
        // Valid positions run from 0 to 3128; one step outside on either side gives null instead
        // of an entry.
        QVERIFY(!emojiByIndex(3129));
        QVERIFY(emojiByIndex(3128));
        QCOMPARE(emojiByIndex(3128)->text, fromCodePoints({0x1F46A}));
    }

    void categories_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("smileys and people")
            << 0 << 435 << fromCodePoints({0x1F600}) << fromCodePoints({0x1F302});
        QTest::newRow("nature") << 1 << 184 << fromCodePoints({0x1F436}) << fromCodePoints({0x1F32B});
        QTest::newRow("food") << 2 << 115 << fromCodePoints({0x1F34F}) << fromCodePoints({0x1F9C2});
        QTest::newRow("activities") << 3 << 113 << fromCodePoints({0x26BD}) << fromCodePoints({0x1F9E9});
        QTest::newRow("travel") << 4 << 125 << fromCodePoints({0x1F697}) << fromCodePoints({0x1F301});
        QTest::newRow("objects") << 5 << 202 << fromCodePoints({0x231A}) << fromCodePoints({0x1F513});
        QTest::newRow("symbols and flags")
            << 6 << 546 << fromCodePoints({0x2764}) << fromCodePoints({0x1F1FF, 0x1F1FC});
    }

    void categories()
    {
        QFETCH(int, category);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QList<EmojiPtr>& list = emojiCategory(category);
        QCOMPARE(list.size(), count);
        QCOMPARE(withoutSelector(list.first()->text), first);
        QCOMPARE(withoutSelector(list.last()->text), last);
        // Asking again returns the same list object, so a reference to it can be kept.
        QCOMPARE(&emojiCategory(category), &list);
        for (const EmojiPtr e : list)
            QVERIFY(!e->base);
        for (qsizetype i = 1; i < list.size(); ++i)
            QVERIFY(list[i - 1]->index < list[i]->index);
    }

    void categoriesInListOrder()
    {
        std::set<EmojiPtr> seen;
        int previous = -1;
        for (int c = 0; c < 7; ++c) {
            for (const EmojiPtr e : emojiCategory(c)) {
                QVERIFY(e->index > previous);
                previous = e->index;
                seen.insert(e);
            }
        }
        // The seven counts of categories_data add up to 1720. With 1799 base entries in the list,
        // 79 of them belong to no category.
        QCOMPARE(int(seen.size()), 1720);
        // The flags close the last category.
        const QList<EmojiPtr>& symbols = emojiCategory(6);
        // With 546 entries the 258 flags begin at position 546 - 258 = 288.
        QCOMPARE(symbols[symbols.size() - 258]->text, fromCodePoints({0x1F3F3}));
    }

    void otherCategories()
    {
        QVERIFY(emojiCategory(7).isEmpty());
        QVERIFY(emojiCategory(-2).isEmpty());
        QVERIFY(buildCategoryEmojiList(0, -1).isEmpty());
        // 1700 + 100 goes past the end, and the answer is an empty list, not the part that would
        // still fit.
        QVERIFY(buildCategoryEmojiList(1700, 100).isEmpty());
        // The arguments are start and count: the 435 entries of category 0 come first, so category
        // 1 begins at 435 and has 184.
        QCOMPARE(buildCategoryEmojiList(435, 184), emojiCategory(1));
    }
};

QTEST_APPLESS_MAIN(TestEmojiList)
#include "tst_emojilist.moc"
