/*
 * Checks how reactions are read from the TL counters, when two of them count as equal and how a
 * reaction keeps the emoji it looked up. The helper counter() builds the TL input, and the tests
 * hand it to fromTL directly or through messageReactionsFromTL for a whole list. The look-up goes
 * through the one EmojiLookup instance that the program shares, so a test that installs its own
 * must not leave it behind for the next.
 */
#include "base/history/emojilookup.h"
#include "base/history/messagereaction.h"
#include "core/cvexception.h"
#include "tl/core/tlbadtypeidexception.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <QtTest>

using cvd::base::EmojiLookup;
using cvd::base::MessageReaction;

namespace {

// Knows the texts that begin with "*" as the emoji at position 7 and counts the look-ups.
class CountingLookup : public EmojiLookup
{
public:
    // Any text with a leading "*" gives 7, so "*smile" is known and "plain" gives 0, the value for
    // no emoji.
    qint32 emojiAt(const QString& text) const override
    {
        ++calls;
        return text.startsWith(u'*') ? 7 : 0;
    }

    // Mutable, since emojiAt is const and still has to count.
    mutable int calls = 0;
};

// A reaction of a kind the record does not know.
class OtherReaction final : public tl::reactions::TLReaction
{
public:
    // An id of its own next to a class of its own; the remaining overrides carry no data, so the
    // object is good only for being refused.
    quint32 typeId() const override { return 0xb5286e24u; }
    void writeFields(tl::core::TLstream&) const override {}
    void readFields(tl::core::TLstream&) override {}
    qint32 fieldsSize() const override { return 0; }
    QString toString() const override { return {}; }
    QString toHexString() const override { return {}; }
};

// A chosenAt of 0 leaves the time object unset instead of storing a zero time, which is how a
// reaction the user has not chosen looks on input.
tl::Ptr<tl::reactions::TLReactionCounter> counter(const QString& text, qint32 count, qint64 chosenAt)
{
    auto result = tl::Ptr<tl::reactions::TL_reactionCounter>::create();
    auto reaction = tl::Ptr<tl::reactions::TL_reactionEmoji>::create();
    reaction->emoticon = text;
    result->reaction = reaction;
    result->count = count;
    if (chosenAt != 0) {
        auto time = tl::Ptr<tl::TL_realDateTime>::create();
        time->timestamp = chosenAt;
        result->chosenAt = time;
    }
    return result;
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end, or the meta-object code of the class
// is not compiled in.
class TestMessageReaction : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, also after a failed one. The lookup installed by
    // keepsTheEmojiItFound lives on that function's stack, so the shared pointer must not outlast
    // it.
    void cleanup() { EmojiLookup::setInstance(nullptr); }

    void readsCounters()
    {
        auto reactions = tl::Ptr<tl::reactions::TL_messageReactions>::create();
        // No counters give an empty list and no exception.
        QVERIFY(cvd::base::messageReactionsFromTL(reactions).isEmpty());
        reactions->reactionCounters.append(counter(QStringLiteral("\U0001F44D"), 3, 1700000000));
        // The heart is two code points, the sign and the variation selector U+FE0F; the text must
        // come back with both.
        reactions->reactionCounters.append(counter(QStringLiteral("\u2764\uFE0F"), 1, 0));
        const QList<MessageReaction> list = cvd::base::messageReactionsFromTL(reactions);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).reaction(), QStringLiteral("\U0001F44D"));
        QCOMPARE(list.at(0).count(), 3);
        QCOMPARE(list.at(0).chosenAt(), qint64(1700000000));
        QVERIFY(list.at(0).isChosen());
        QCOMPARE(list.at(1).reaction(), QStringLiteral("\u2764\uFE0F"));
        QCOMPARE(list.at(1).chosenAt(), qint64(0));
        QVERIFY(!list.at(1).isChosen());
    }

    void refusesOtherReactions()
    {
        auto missing = counter(QStringLiteral("x"), 1, 0);
        // A counter without a reaction fails differently from one with a reaction of an unknown
        // kind, so the two cases are checked apart.
        missing->reaction.reset();
        // Written out by hand because the message is compared too. Handlers are tried in order, so
        // a TLBadTypeIdException is reported as the wrong one even if it would also match
        // CVException.
        try {
            MessageReaction::fromTL(missing);
            QFAIL("no exception");
        } catch (const tl::core::TLBadTypeIdException&) {
            QFAIL("wrong exception");
        } catch (const CVException& e) {
            QCOMPARE(QByteArray(e.what()), QByteArray("TLSharedDataType::cdata : [data == nullptr]"));
        }

        auto other = counter(QStringLiteral("x"), 1, 0);
        other->reaction = tl::Ptr<OtherReaction>::create();
        QVERIFY_THROWS_EXCEPTION(tl::core::TLBadTypeIdException, MessageReaction::fromTL(other));

        // One bad entry drops the whole list.
        auto reactions = tl::Ptr<tl::reactions::TL_messageReactions>::create();
        reactions->reactionCounters.append(counter(QStringLiteral("a"), 1, 0));
        reactions->reactionCounters.append(other);
        QVERIFY_THROWS_EXCEPTION(tl::core::TLBadTypeIdException,
                                 cvd::base::messageReactionsFromTL(reactions));
    }

    void compares_data()
    {
        QTest::addColumn<QString>("otherText");
        QTest::addColumn<qint32>("otherCount");
        QTest::addColumn<qint64>("otherChosenAt");
        QTest::addColumn<bool>("equal");
        // Each row is compared with the reaction ("a", 2, 5). Here only the time differs, 99
        // against 5, and the two are still equal: the time takes no part in the comparison.
        QTest::newRow("chosen at another time") << QStringLiteral("a") << 2 << qint64(99) << true;
        QTest::newRow("another count") << QStringLiteral("a") << 3 << qint64(5) << false;
        QTest::newRow("another text") << QStringLiteral("b") << 2 << qint64(5) << false;
    }

    void compares()
    {
        QFETCH(QString, otherText);
        QFETCH(qint32, otherCount);
        QFETCH(qint64, otherChosenAt);
        QFETCH(bool, equal);
        QCOMPARE(MessageReaction(QStringLiteral("a"), 2, 5) ==
                     MessageReaction(otherText, otherCount, otherChosenAt),
                 equal);
    }

    void keepsTheEmojiItFound()
    {
        CountingLookup lookup;
        MessageReaction none(QStringLiteral("*"), 1, 0);
        // With no lookup installed the emoji is 0, although the text starts with "*".
        QCOMPARE(none.emoji(), 0);
        EmojiLookup::setInstance(&lookup);

        MessageReaction found(QStringLiteral("*smile"), 1, 0);
        QCOMPARE(found.emoji(), 7);
        // The second call and the copy below are answered from the emoji already found, so three
        // reads cost one look-up.
        QCOMPARE(found.emoji(), 7);
        const MessageReaction copy = found;
        QCOMPARE(copy.emoji(), 7);
        QCOMPARE(lookup.calls, 1);

        MessageReaction text(QStringLiteral("plain"), 1, 0);
        QCOMPARE(text.emoji(), 0);
        QCOMPARE(text.emoji(), 0);
        // A result of 0 is not kept: both reads of "plain" ask again, which takes the count from 1
        // to 3.
        QCOMPARE(lookup.calls, 3);
    }
};

QTEST_GUILESS_MAIN(TestMessageReaction)
#include "tst_messagereaction.moc"
