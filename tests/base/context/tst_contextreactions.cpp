/*
 * Checks how the user's reaction to a message is toggled, from the bytes of the request to the
 * counters kept afterwards. Each test sets the reactions of message 7, calls the controller and
 * compares what reached the test server with what the message then holds. Counters may change only
 * after the server has accepted, so the tests look at them before and after the reply. Reactions
 * travel through the data rows as short text records, and times set during a test are compared as
 * a range.
 */
#include "base/context/contextcontroller.h"
#include "base/history/historymessage.h"
#include "base/history/messagereaction.h"
#include "core/clock.h"
#include "core/errorregistry.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <QtTest>

using namespace cvd::base;
using fixtures::codeOf;
using wire::le32;
using wire::str;
using wire::vector;

namespace {

constexpr qint32 ChatId = 10;
constexpr qint32 ChannelId = 20;
constexpr qint32 MessageId = 7;
// The bytes that stand for chat 10 in the expected request.
const QByteArray InputChat = le32(0xe678ace1) + le32(ChatId);

// Stands for "now" in expected records. It is larger than the times used in the rows, so such a
// reaction compares as the most recent one, just as a real current time would.
constexpr qint64 Later = 0x7fffffff;

// "text:count:chosenAt" records separated by commas; "now" stands for a time set by the reply.
QList<MessageReaction> reactions(const QString& records)
{
    QList<MessageReaction> list;
    for (const QString& item : records.split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(':');
        list.append(
            MessageReaction(parts[0], parts[1].toInt(), parts[2] == "now" ? Later : parts[2].toLongLong()));
    }
    return list;
}

// Turns reactions back into records. A time within from and to is written as "now", any other as
// its number; passing -1 for both shows every time as it is, since the rows hold no negative ones.
QString describe(const QList<MessageReaction>& list, qint64 from, qint64 to)
{
    QStringList items;
    for (const MessageReaction& reaction : list) {
        const bool recent = reaction.chosenAt() >= from && reaction.chosenAt() <= to;
        items.append(QStringLiteral("%1:%2:%3")
                         .arg(reaction.reaction())
                         .arg(reaction.count())
                         .arg(recent ? QStringLiteral("now") : QString::number(reaction.chosenAt())));
    }
    return items.join(',');
}

// The records as a message keeps them.
QString sorted(const QString& records)
{
    // Passing the records through a real message gives them the order the message itself uses, so
    // rows need not list them in that order. With Later as both bounds, "now" comes out as "now"
    // again.
    HistoryMessage probe(nullptr, 0);
    probe.setReactions(reactions(records));
    return describe(probe.reactions(), Later, Later);
}

// Encodes the expected list: the number of emojis, then for each one the same four leading bytes
// and its text. Order matters, because the request is compared byte for byte.
QByteArray reactionSet(const QList<QByteArray>& emojis)
{
    QByteArray items;
    for (const QByteArray& emoji : emojis) {
        items += le32(0x1c11631a) + str(emoji);
    }
    return vector(int(emojis.size()), items);
}

} // namespace

class TestContextReactions : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;

    ContextController* controller() { return m_rig.active()->controller(); }
    ContextModel* model() { return m_rig.active()->model(); }
    PeerId chat() const { return PeerId(PeerId::Chat, ChatId); }
    HistoryMessage* message() { return model()->message({chat(), MessageId}); }

    // Gives back the first request sent after the mark, or a readable text on timeout, so that the
    // caller's comparison fails with a clear message. QVERIFY cannot be used here because it
    // returns without a value.
    QByteArray sent(int mark, qint32 length)
    {
        if (!m_rig.waitFor(tl::messages::TLPSendReaction::TypeId, 1, mark)) {
            return QByteArray("nothing arrived");
        }
        return ApiRig::bytesOf(m_rig.arrived(tl::messages::TLPSendReaction::TypeId, mark).first(), length);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        model()->addChat(fixtures::publicChat(ChatId));
        model()->addChannel(fixtures::readOnlyChannel(ChannelId));
        QVERIFY(model()->addMessage(fixtures::serverMessage(fixtures::chatPeer(ChatId), MessageId), false) !=
                nullptr);
        auto toChannel = tl::Ptr<tl::TL_peerChannel>::create();
        toChannel->channelId = ChannelId;
        // The channel gets a message with the same id, so a refusal there comes from the channel
        // being read-only and not from a missing message.
        QVERIFY(model()->addMessage(fixtures::serverMessage(toChannel, MessageId), false) != nullptr);
    }

    void cleanupTestCase() { m_rig.stop(); }

    void init()
    {
        m_rig.ui.events.clear();
        // Set again before each row, because the failure test replaces this answer with an error.
        m_rig.fixtures->answer(tl::messages::TLPSendReaction::TypeId, tl::Ptr<tl::CVL_void>::create());
    }

    void togglesTheUsersReaction_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QList<QByteArray>>("set");
        QTest::addColumn<QString>("after");
        QTest::newRow("first reaction")
            << ""
            << "\xF0\x9F\x91\x8D" << QList<QByteArray>{"\xF0\x9F\x91\x8D"} << "\xF0\x9F\x91\x8D:1:now";
        // The set lists the user's own reactions, newest first. x has time 0, meaning the user did
        // not choose it, so it is not sent.
        QTest::newRow("third of three")
            << "a:1:100,b:1:200,x:4:0"
            << "c" << QList<QByteArray>{"c", "b", "a"} << "x:4:0,c:1:now,b:1:200,a:1:100";
        QTest::newRow("another user's reaction joined") << "x:4:0"
                                                        << "x" << QList<QByteArray>{"x"} << "x:5:now";
        // A fourth choice pushes out the user's oldest, a. Someone else chose it too, so its count
        // falls from 2 to 1 and its time becomes 0.
        QTest::newRow("over the limit, shared oldest")
            << "a:2:100,b:1:200,c:1:300"
            << "d" << QList<QByteArray>{"d", "c", "b"} << "a:1:0,d:1:now,c:1:300,b:1:200";
        // Here a was the user's alone, so its count reaches 0 and the entry disappears.
        QTest::newRow("over the limit, own oldest")
            << "a:1:100,b:1:200,c:1:300"
            << "d" << QList<QByteArray>{"d", "c", "b"} << "d:1:now,c:1:300,b:1:200";
        // The request carries the three newest, d, e and c. In the message only the oldest, a,
        // goes; b keeps its count and time.
        QTest::newRow("four set before, limit three")
            << "a:1:100,b:1:200,c:1:300,e:1:400"
            << "d" << QList<QByteArray>{"d", "e", "c"} << "d:1:now,e:1:400,c:1:300,b:1:200";
        // Choosing a again takes it back: the count drops from 3 to 2 and only b is sent.
        QTest::newRow("taken back, others stay") << "a:3:100,b:1:200"
                                                 << "a" << QList<QByteArray>{"b"} << "a:2:0,b:1:200";
        // Taking back the only reaction still sends a request, with an empty list.
        QTest::newRow("last one taken back") << "a:1:100"
                                             << "a" << QList<QByteArray>{} << "";
    }

    void togglesTheUsersReaction()
    {
        QFETCH(QString, before);
        QFETCH(QString, emoji);
        QFETCH(QList<QByteArray>, set);
        QFETCH(QString, after);
        message()->setReactions(reactions(before));
        const int mark = m_rig.mark();
        // The moment of choosing is not known exactly, so the server time is taken before sending
        // and again after the reply; the new reaction must fall between the two.
        const qint64 from = cvd::Clock::instance().serverNow();
        controller()->sendReaction(chat(), MessageId, emoji);
        // Nothing changes before the server accepts.
        QCOMPARE(describe(message()->reactions(), -1, -1), sorted(before));

        const QByteArray request = le32(0x70d7afaa) + InputChat + le32(MessageId) + reactionSet(set);
        QCOMPARE(sent(mark, request.size()), request);
        // A request that has arrived may not have been answered yet, so the counters are read only
        // after this.
        QVERIFY(m_rig.fence());
        const qint64 to = cvd::Clock::instance().serverNow();
        QCOMPARE(describe(message()->reactions(), from, to), sorted(after));
    }

    void failureLeavesTheCounters_data()
    {
        QTest::addColumn<quint32>("error");
        QTest::addColumn<QString>("box");
        QTest::newRow("too many") << tl::TL_errorBadRequestTooManyReactions::TypeId
                                  << "error Message reactions limit reached.|";
        QTest::newRow("other") << tl::TL_errorBadRequest::TypeId
                               << "error An error occured. Please try again.|";
    }

    void failureLeavesTheCounters()
    {
        QFETCH(quint32, error);
        QFETCH(QString, box);
        m_rig.fixtures->fail(tl::messages::TLPSendReaction::TypeId, codeOf(error));
        message()->setReactions(reactions("a:2:100"));
        LogCapture log;
        controller()->sendReaction(chat(), MessageId, "b");
        // The log line names both the request and the error, so another failure cannot satisfy the
        // wait below.
        const QString line = QStringLiteral("TLPSendReaction %1").arg(cvd::errorNameForCode(codeOf(error)));
        QVERIFY(QTest::qWaitFor([&] { return log.count("ERROR", "context::controller", line) == 1; },
                                ApiRig::WaitMs));
        // Comparing the whole list also rules out a second box.
        QCOMPARE(m_rig.ui.events, QStringList{box});
        // The user's own reaction a keeps its count and time, and b is not added.
        QCOMPARE(describe(message()->reactions(), -1, -1), QStringLiteral("a:2:100"));
    }

    void refusesWithoutAWritableMessage_data()
    {
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<qint32>("messageId");
        QTest::newRow("unknown message") << PeerId(PeerId::Chat, ChatId) << 999;
        QTest::newRow("unknown chat") << PeerId(PeerId::Chat, 998) << MessageId;
        QTest::newRow("read-only channel") << PeerId(PeerId::Channel, ChannelId) << MessageId;
    }

    void refusesWithoutAWritableMessage()
    {
        QFETCH(PeerId, peer);
        QFETCH(qint32, messageId);
        const int mark = m_rig.mark();
        controller()->sendReaction(peer, messageId, "a");
        // An empty list proves something only once a request would have had time to arrive.
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::messages::TLPSendReaction::TypeId, mark).isEmpty());
    }

    void replyForAMessageThatWentChangesNothing()
    {
        HistoryMessage* kept = message();
        kept->setReactions({});
        const int mark = m_rig.mark();
        controller()->sendReaction(chat(), MessageId, "a");
        // The message is taken out right after sending, before the test waits and the reply can be
        // handled. The pointer stays usable, so the test can still read it.
        QVERIFY(model()->unregisterMessage(kept));
        QVERIFY(m_rig.waitFor(tl::messages::TLPSendReaction::TypeId, 1, mark));
        QVERIFY(m_rig.fence());
        QVERIFY(kept->reactions().isEmpty());
        // Put back so that the model finds message 7 again.
        QVERIFY(model()->registerMessage(kept));
    }
};

QTEST_MAIN(TestContextReactions)
#include "tst_contextreactions.moc"
