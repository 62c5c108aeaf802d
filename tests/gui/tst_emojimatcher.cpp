/*
 * Checks that the matcher finds the longest listed emoji at the start of a text, reports how many
 * UTF-16 units it took and never reads beyond the range it was given. Expected entries come from a
 * plain search through the list, so the matcher is not tested against itself. Texts are copied
 * into buffers of their exact size to make a read past the end detectable. Further tests cover
 * threads that match at once, entries released while a build is waiting, the Unicode test data and
 * random units.
 */
#include "gui/emoji/emojilist.h"
#include "gui/emoji/emojilistlookup.h"
#include "gui/emoji/emojimatcher.h"

#include <QtTest>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <vector>

using namespace cvd::gui;

namespace {

// Text from code points and, written as 0xDxxx or 0xFE0F, single code units.
QString units(std::initializer_list<char32_t> values)
{
    QString text;
    for (const char32_t v : values) {
        // Values up to 0xFFFF are appended as they are, which allows lone surrogates: 0xD83D stays
        // half a pair. Larger values become a pair.
        if (v <= 0xFFFF)
            text.append(QChar(char16_t(v)));
        else
            text += QString::fromUcs4(&v, 1);
    }
    return text;
}

QString withoutSelector(QString text)
{
    return text.remove(QChar(0xFE0F));
}

// The list entry with the given key, found without the matcher.
EmojiPtr entryWithKey(const QString& key)
{
    // A linear search by key, independent of the matcher's table. Slow, but it gives the tests a
    // second opinion.
    for (int i = 0; i < emojiCount(); ++i) {
        if (withoutSelector(emojiByIndex(i)->text) == key)
            return emojiByIndex(i);
    }
    return nullptr;
}

// A copy of the text in memory of its exact size, so that the sanitizer sees any read past its end.
struct ExactText
{
    // An empty text still gets one element, so begin() is a valid pointer and equals end().
    explicit ExactText(const QString& text)
        : size(text.size())
        , data(new QChar[std::max<qsizetype>(size, 1)])
    {
        std::copy(text.begin(), text.end(), data.get());
    }
    const QChar* begin() const { return data.get(); }
    const QChar* end() const { return data.get() + size; }

    // Must stay declared before data: members are initialised in this order, and the allocation
    // uses size.
    qsizetype size;
    std::unique_ptr<QChar[]> data;
};

} // namespace

class TestEmojiMatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { buildEmojiList(); }

    void sequences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("length");
        const QString none;
        const QString flag = units({0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067, 0xE007F});
        // The flag has 14 units, and a selector after each of them, even between the halves of a
        // pair, makes the 28 units expected below.
        QString flagWithSelectors;
        for (const QChar c : flag)
            flagWithSelectors += QString(c) + QChar(0xFE0F);
        const QString family = units({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467});

        QTest::newRow("empty") << QString() << none << 0;
        QTest::newRow("grinning") << units({0x1F600}) << units({0x1F600}) << 2;
        QTest::newRow("grinning, selector") << units({0x1F600, 0xFE0F}) << units({0x1F600}) << 3;
        // A selector is skipped even between the two halves of a surrogate pair, and counts
        // towards the length: 1 + 1 + 1 = 3.
        QTest::newRow("selector inside the pair") << units({0xD83D, 0xFE0F, 0xDE00}) << units({0x1F600}) << 3;
        QTest::newRow("high surrogate at the end") << units({0xD83D}) << none << 0;
        QTest::newRow("high surrogate, letter") << units({0xD83D, 'a'}) << none << 0;
        QTest::newRow("lone low surrogate") << units({0xDE00}) << none << 0;
        QTest::newRow("selector first") << units({0xFE0F, 0x263A}) << none << 0;
        QTest::newRow("text selector not taken") << units({0x263A, 0xFE0E}) << units({0x263A}) << 1;
        // One selector after a unit is taken, the second stays in the text, so the length is 2 of
        // 3.
        QTest::newRow("one selector at most") << units({0x263A, 0xFE0F, 0xFE0F}) << units({0x263A}) << 2;
        // '#' begins a keycap but is no emoji by itself, with or without a selector; it takes
        // U+20E3 to complete the match.
        QTest::newRow("hash") << units({'#'}) << none << 0;
        QTest::newRow("hash, selector") << units({'#', 0xFE0F}) << none << 0;
        QTest::newRow("keycap") << units({'#', 0x20E3}) << units({'#', 0x20E3}) << 2;
        QTest::newRow("keycap, selector inside") << units({'#', 0xFE0F, 0x20E3}) << units({'#', 0x20E3}) << 3;
        QTest::newRow("keycap, selector after") << units({'#', 0x20E3, 0xFE0F}) << units({'#', 0x20E3}) << 3;
        // This sign, like U+AE and U+2122 below, is ordinary text until U+FE0F follows it.
        QTest::newRow("copyright") << units({0xA9}) << none << 0;
        QTest::newRow("copyright, text selector") << units({0xA9, 0xFE0E}) << none << 0;
        QTest::newRow("copyright, selector") << units({0xA9, 0xFE0F}) << units({0xA9}) << 2;
        QTest::newRow("copyright, two selectors") << units({0xA9, 0xFE0F, 0xFE0F}) << units({0xA9}) << 2;
        QTest::newRow("registered") << units({0xAE}) << none << 0;
        QTest::newRow("registered, selector") << units({0xAE, 0xFE0F}) << units({0xAE}) << 2;
        QTest::newRow("trade mark") << units({0x2122}) << none << 0;
        QTest::newRow("trade mark, selector") << units({0x2122, 0xFE0F}) << units({0x2122}) << 2;
        // The list has no variant of this emoji, so the match ends before the tone and covers the
        // 2 units of the face.
        QTest::newRow("tone without variant") << units({0x1F600, 0x1F3FB}) << units({0x1F600}) << 2;
        QTest::newRow("variant") << units({0x1F44D, 0x1F3FD}) << units({0x1F44D, 0x1F3FD}) << 4;
        QTest::newRow("variant, selector")
            << units({0x1F44D, 0xFE0F, 0x1F3FD}) << units({0x1F44D, 0x1F3FD}) << 5;
        QTest::newRow("tone alone") << units({0x1F3FB}) << none << 0;
        QTest::newRow("joiner at the end") << units({0x1F468, 0x200D}) << units({0x1F468}) << 2;
        // The joiner leads nowhere, so the match falls back to the last complete emoji. The
        // selector behind that one still counts: 2 + 1 = 3.
        QTest::newRow("broken off after a selector")
            << units({0x1F468, 0xFE0F, 0x200D, 'x'}) << units({0x1F468}) << 3;
        QTest::newRow("family, joiner at the end") << family + units({0x200D}) << family << 8;
        // Four indicators in a row are read as pairs from the left, so the match ends after the
        // first flag's 4 units.
        QTest::newRow("two flags") << units({0x1F1FA, 0x1F1F8, 0x1F1EC, 0x1F1E7}) << units({0x1F1FA, 0x1F1F8})
                                   << 4;
        QTest::newRow("unlisted pair") << units({0x1F1E6, 0x1F1E6}) << none << 0;
        QTest::newRow("lone indicator") << units({0x1F1FA}) << none << 0;
        QTest::newRow("subdivision flag") << flag << flag << 14;
        // The first 12 units are the black flag and five tags without the closing one. The match
        // falls back to the flag alone, 2 units.
        QTest::newRow("tag sequence unclosed") << flag.left(12) << units({0x1F3F4}) << 2;
        QTest::newRow("selector after every unit") << flagWithSelectors << flag << 28;
        QTest::newRow("rainbow flag without selector")
            << units({0x1F3F3, 0x200D, 0x1F308}) << units({0x1F3F3, 0x200D, 0x1F308}) << 5;
        QTest::newRow("letter after") << units({0x263A, 'a'}) << units({0x263A}) << 1;
        QTest::newRow("plain text") << QStringLiteral("hello") << none << 0;
    }

    void sequences()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(int, length);
        const ExactText exact(text);
        const EmojiPtr expected = key.isEmpty() ? nullptr : entryWithKey(key);
        QVERIFY(key.isEmpty() || expected);

        // Starts at -1, a length no match can have, to show that a failed search leaves the
        // variable untouched.
        int matched = -1;
        QCOMPARE(findEmoji(exact.begin(), exact.end(), &matched), expected);
        QCOMPARE(matched, expected ? length : -1);
        // Positions count from 1, so that 0 can mean no match: the entry with index 0 is reported
        // as 1.
        QCOMPARE(matchEmojiSequence(exact.begin(), exact.end(), nullptr), expected ? expected->index + 1 : 0);
        QCOMPARE(findEmoji(exact.begin(), exact.end(), nullptr), expected);
        // The records below the screens get the same position through the list's look-up.
        QCOMPARE(EmojiListLookup().emojiAt(text), expected ? expected->index + 1 : 0);
    }

    // Every entry is found by its own text, with and without its U+FE0F.
    void everyEntry()
    {
        for (int i = 0; i < emojiCount(); ++i) {
            const EmojiPtr e = emojiByIndex(i);
            const QString needed = e->postfixFE0F ? e->text + QChar(0xFE0F) : e->text;
            for (const QString& text : {needed, withoutSelector(needed)}) {
                const ExactText exact(text);
                int length = 0;
                const int position = matchEmojiSequence(exact.begin(), exact.end(), &length);
                // These three signs do not match without their selector, so their bare text must
                // give 0, unlike that of the other entries.
                if (text.size() == 1 && QList<char16_t>{0xA9, 0xAE, 0x2122}.contains(text[0].unicode())) {
                    QCOMPARE(position, 0);
                    continue;
                }
                QCOMPARE(position, i + 1);
                QCOMPARE(length, int(text.size()));
            }
        }
    }

    // The table is made at the first match; threads that ask at once all find every entry.
    void firstMatchesOnSeveralThreads()
    {
        // Hands the shared matcher its entries again, so the threads meet a table still to be made
        // even if earlier tests have matched already.
        EmojiMatcher::instance().build(emojiByIndex(0), emojiCount());
        // Sized once and not changed afterwards, since each thread holds a reference to its own
        // element. With separate elements the counting needs no lock.
        std::vector<int> found(6, 0);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int& count : found) {
            threads.emplace_back(QThread::create([&count] {
                for (int i = emojiCount() - 1; i >= 0; --i) {
                    const QString& text = emojiByIndex(i)->text;
                    int length = 0;
                    count += matchEmojiSequence(text.constData(), text.constData() + text.size(), &length) ==
                             i + 1;
                }
            }));
        }
        for (const auto& thread : threads) {
            thread->start();
        }
        for (const auto& thread : threads) {
            // The counts are read after every thread has ended, which also makes their writes
            // visible here. The limit of 30000 ms keeps a deadlock from hanging the test.
            QVERIFY(thread->wait(30000));
        }
        // The three signs that need U+FE0F are not matched by their bare text.
        for (const int count : found) {
            QCOMPARE(count, emojiCount() - 3);
        }
    }

    // Entries that go before the worker came to build their table, and after it built one: it
    // never reads them, and nothing matches once they are released.
    void releasedEntriesAreNotRead_data()
    {
        QTest::addColumn<bool>("builtFirst");
        QTest::newRow("build still to come") << false;
        QTest::newRow("table built") << true;
    }

    void releasedEntriesAreNotRead()
    {
        QFETCH(bool, builtFirst);
        const QString heart = units({0x2764, 0xFE0F});
        auto entries = std::make_unique<std::vector<EmojiEntry>>(1);
        entries->front().text = heart;
        EmojiMatcher matcher;
        QThreadPool* pool = QThreadPool::globalInstance();
        // Every thread of the pool waits, so the build waits behind them.
        QSemaphore held;
        // As many waiting tasks as the pool has threads; with one fewer, a free thread could start
        // the build before the entries are gone.
        const int threads = pool->maxThreadCount();
        for (int i = 0; i < threads; ++i) {
            pool->start([&held] { held.acquire(); });
        }
        matcher.build(entries->data(), int(entries->size()));
        if (builtFirst) {
            // The pool is still blocked, so this match cannot wait for the worker and has to get
            // its table made on the calling thread.
            QCOMPARE(matcher.match(heart.begin(), heart.end(), nullptr), 1);
        }
        // The order matters: the matcher gives up the entries first, then they are freed, and then
        // the worker may run. A build that still read them would touch freed memory.
        matcher.release();
        entries.reset();
        held.release(threads);
        // Also makes sure that no task still uses held or matcher when these local objects are
        // destroyed.
        pool->waitForDone();
        QCOMPARE(matcher.match(heart.begin(), heart.end(), nullptr), 0);
    }

    // Every form the Unicode test data lists, qualified or not, of an emoji the list holds.
    void unicodeTestData()
    {
        // The path comes from a macro that the build has to define.
        QFile file(QStringLiteral(CVD_EMOJI_TEST_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // Captures the code points and the status: "1F600 ; fully-qualified # ..." gives "1F600 "
        // and "fully-qualified". Comment lines and blank lines do not match.
        const QRegularExpression line(QStringLiteral("^([0-9A-F ]+);\\s*([a-z-]+)\\s*#"));
        int checked = 0;
        while (!file.atEnd()) {
            const QString text = QString::fromUtf8(file.readLine());
            const QRegularExpressionMatch m = line.match(text);
            if (!m.hasMatch() || m.captured(2) == u"component")
                continue;
            QString sequence;
            for (const QString& hex : m.captured(1).split(u' ', Qt::SkipEmptyParts)) {
                const char32_t c = hex.toUInt(nullptr, 16);
                sequence += QString::fromUcs4(&c, 1);
            }
            // Unqualified forms lack some selectors, so the entry is looked up by key, while the
            // match below runs on the form as listed and must cover its full length.
            const EmojiPtr expected = entryWithKey(withoutSelector(sequence));
            if (!expected ||
                (sequence.size() == 1 && QList<char16_t>{0xA9, 0xAE, 0x2122}.contains(sequence[0].unicode())))
                continue;
            const ExactText exact(sequence);
            int length = 0;
            QCOMPARE(findEmoji(exact.begin(), exact.end(), &length), expected);
            QCOMPARE(length, int(sequence.size()));
            ++checked;
        }
        // More checks than the list has entries, as many emoji are listed in several forms. It
        // also fails if the file was read but hardly anything matched.
        QVERIFY(checked > 3129);
    }

    // Random runs of the units emoji are made of never read outside the range.
    void randomUnits()
    {
        // Many of these are single halves of surrogate pairs, so the random texts contain broken
        // pairs and sequences as well as whole emoji.
        const char16_t pool[] = {0xD83D, 0xDE00, 0xD83C, 0xDFF4, 0xDB40, 0xDC67, 0xDC7F, 0x200D, 0xFE0F,
                                 0x20E3, '#',    0xA9,   0x2764, 0xD83E, 0xDD1D, 0xDFFB, 0xDDEA, 'a'};
        // The fixed seed gives the same texts on every run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int run = 0; run < 20000; ++run) {
            QString text;
            // The upper bound is excluded, so a text has 1 to 29 units.
            for (int n = random.bounded(1, 30); n > 0; --n)
                text.append(QChar(pool[random.bounded(int(std::size(pool)))]));
            const ExactText exact(text);
            // Starts at every unit, also in the middle of a pair, so the matcher meets all
            // remaining lengths down to 1.
            for (const QChar* p = exact.begin(); p < exact.end(); ++p) {
                int length = 0;
                if (findEmoji(p, exact.end(), &length))
                    QVERIFY(length >= 1 && length <= exact.end() - p);
            }
        }
    }
};

// Runs without an application object; the threads and the thread pool used here do not need one.
QTEST_APPLESS_MAIN(TestEmojiMatcher)
#include "tst_emojimatcher.moc"
