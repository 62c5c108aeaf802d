/*
 * Types texts into an alias checker and follows its state, with the server's answers under the
 * test's control. The handler set up in initTestCase puts arriving checks into m_held and stays
 * silent, so a test decides when, in which order and with what content they are answered. A test
 * calls check(), fires onTimerTimeout() itself, waits for the held request and replies through
 * answer(). Where no effect is expected, settle() comes first, because an absence proves nothing
 * until the earlier traffic has been handled.
 */
#include "apirig.h"
#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "tests/support/logcapture.h"
#include "tl/generated/alias.h"
#include "tl/generated/bot.h"
#include "tl/generated/tl.h"

#include <QSignalSpy>
#include <QtTest>

using cvd::AliasChecker;
using cvd::devserver::DevServer;

// The alias checker against the loopback back end, in the active context. The debounce timer is
// fired by calling its slot, so the test does not wait for it.
class TestAliasChecker : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    // The checks that reached the server and have not been answered by the handler, in order of
    // arrival. init() empties the list, so first() is the current test's own.
    QList<DevServer::Call> m_held;

    static QString aliasOf(const DevServer::Call& call)
    {
        // Reads from a copy of the stream, so the call's own cursor stays where it was. The first
        // unit is the constructor id, and the alias follows it.
        tl::core::TLstream body = *call.body;
        body.readOneUnit();
        tl::core::TLstring alias;
        alias.fromStream(body);
        return alias.toQString();
    }

    void answer(const DevServer::Call& call, const QString& alias, bool available)
    {
        // The alias in the response is given separately from the one in the call, so a test can
        // answer a request with another text than it asked for.
        auto response = tl::Ptr<tl::alias::TL_checkAliasResponse>::create();
        response->alias = alias;
        response->available = available;
        m_rig.server.reply(call, DevServer::Reply::result(response));
    }

    bool waitHeld(int count)
    {
        return QTest::qWaitFor([&] { return m_held.size() >= count; }, ApiRig::WaitMs);
    }

    // Lets everything sent so far arrive and everything answered be handled.
    void settle() { QVERIFY(m_rig.fence()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        m_rig.fixtures->setHandler(tl::alias::TLPCheckAlias::TypeId, [this](const DevServer::Call& call) {
            m_held.append(call);
            return DevServer::Reply::silence();
        });
    }

    void cleanupTestCase() { m_rig.stop(); }

    void init() { m_held.clear(); }

    void decidedLocally_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("state");

        QTest::newRow("four characters") << ""
                                         << "abcd" << qint32(AliasChecker::TooShort);
        QTest::newRow("cleared while owning one") << "mine5"
                                                  << "" << qint32(AliasChecker::Cleared);
        QTest::newRow("empty without one") << ""
                                           << "" << qint32(AliasChecker::Unchanged);
        QTest::newRow("the current alias") << "mine5"
                                           << "mine5" << qint32(AliasChecker::Unchanged);
    }

    void decidedLocally()
    {
        QFETCH(QString, current);
        QFETCH(QString, text);
        QFETCH(qint32, state);

        AliasChecker checker(tl::Ptr<tl::alias::TL_aliasTypeUser>::create(), current);
        // A new checker reads as cleared, even when there is a current alias. It changes to
        // checking with the first text and decides at the timeout.
        QCOMPARE(checker.state(), qint32(AliasChecker::Cleared));
        checker.check(text);
        QCOMPARE(checker.state(), qint32(AliasChecker::Checking));
        QVERIFY(!checker.isValid());
        checker.onTimerTimeout();
        QCOMPARE(checker.state(), state);
        // Cleared and unchanged count as valid although the server was not asked; of these rows
        // only the text of four characters is refused.
        QCOMPARE(checker.isValid(), state != AliasChecker::TooShort);
        // After the fence a request would have arrived, so the empty list shows that the decision
        // was made without the server.
        settle();
        QVERIFY(m_held.isEmpty());
    }

    void sameTextDoesNotRestartTheTimer()
    {
        // The timer is stopped by hand, so whether it runs afterwards tells if check() started it
        // again. The repeated abcdef leaves it stopped, while a repeated empty text does start it.
        AliasChecker checker(tl::Ptr<tl::alias::TL_aliasTypeUser>::create(), QString());
        checker.check("abcdef");
        QVERIFY(checker.timer()->isActive());
        checker.timer()->stop();
        checker.check("abcdef");
        QVERIFY(!checker.timer()->isActive());
        checker.check("");
        checker.timer()->stop();
        checker.check("");
        QVERIFY(checker.timer()->isActive());
    }

    void serverAnswers_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("available");
        QTest::addColumn<qint32>("state");

        QTest::newRow("available") << ""
                                   << "fresh1" << true << qint32(AliasChecker::Available);
        QTest::newRow("occupied") << ""
                                  << "taken1" << false << qint32(AliasChecker::Occupied);
        QTest::newRow("a change of case is asked") << "mine5"
                                                   << "Mine5" << true << qint32(AliasChecker::Available);
    }

    void serverAnswers()
    {
        QFETCH(QString, current);
        QFETCH(QString, text);
        QFETCH(bool, available);
        QFETCH(qint32, state);

        AliasChecker checker(tl::Ptr<tl::alias::TL_aliasTypeUser>::create(), current);
        QSignalSpy changes(&checker, &AliasChecker::stateChanged);
        checker.check(text);
        checker.onTimerTimeout();
        QVERIFY(waitHeld(1));
        QCOMPARE(aliasOf(m_held.first()), text);
        // The alias is checked within the organization of the active context, here 7.
        QCOMPARE(m_rig.arrived(tl::alias::TLPCheckAlias::TypeId).last().organizationId, ApiRig::ActiveId);
        answer(m_held.first(), text, available);
        QVERIFY(QTest::qWaitFor([&] { return checker.state() != AliasChecker::Checking; }, ApiRig::WaitMs));
        QCOMPARE(checker.state(), state);
        // Two changes and no more: to checking when the text is entered, then to the result.
        QCOMPARE(changes.size(), 2);
    }

    // A creation form's checker names the kind of conversation being made, without an id yet.
    void newConversationsAreChecked_data()
    {
        QTest::addColumn<int>("conversation");
        QTest::addColumn<QByteArray>("aliasType");

        // A new conversation is an object with id 0. The id takes 32 bits for a chat and a channel
        // and 64 for an anonymous chat, so the expected bytes are 8 or 12 long.
        QTest::newRow("chat") << int(AliasChecker::NewChat) << wire::le32(0xe5c21a6c) + wire::le32(0);
        QTest::newRow("channel") << int(AliasChecker::NewChannel) << wire::le32(0x929b96f9) + wire::le32(0);
        QTest::newRow("anonymous chat")
            << int(AliasChecker::NewAnonymousChat) << wire::le32(0xbe5ae3f6) + wire::le64(0);
    }

    void newConversationsAreChecked()
    {
        QFETCH(int, conversation);
        QFETCH(QByteArray, aliasType);

        AliasChecker checker(static_cast<AliasChecker::NewConversation>(conversation));
        QCOMPARE(checker.state(), qint32(AliasChecker::Cleared));
        const int mark = m_rig.mark();
        checker.check("group1");
        checker.onTimerTimeout();
        QVERIFY(m_rig.waitFor(tl::alias::TLPCheckAlias::TypeId, 1, mark));
        // The order on the wire is constructor id, alias, then the kind of conversation. group1
        // takes 8 bytes: the length, six letters and one zero.
        const QByteArray expected = wire::le32(0x2b06de44) + wire::str("group1") + aliasType;
        QCOMPARE(ApiRig::bytesOf(m_rig.arrived(tl::alias::TLPCheckAlias::TypeId, mark).first(),
                                 qint32(expected.size()))
                     .toHex(),
                 expected.toHex());
        answer(m_held.last(), "group1", true);
        QVERIFY(QTest::qWaitFor([&] { return checker.state() == AliasChecker::Available; }, ApiRig::WaitMs));
    }

    // The own username's checker: its current name is no change, another is asked for as a user's.
    void usernameChecker()
    {
        AliasChecker checker(QStringLiteral("mine5"));
        checker.check("mine5");
        checker.onTimerTimeout();
        QCOMPARE(checker.state(), qint32(AliasChecker::Unchanged));
        const int mark = m_rig.mark();
        checker.check("fresh1");
        checker.onTimerTimeout();
        QVERIFY(waitHeld(1));
        QCOMPARE(aliasOf(m_held.first()), QStringLiteral("fresh1"));
        const QByteArray bytes =
            wire::le32(tl::alias::TLPCheckAlias::TypeId) + wire::str("fresh1") + wire::le32(0x0806b293);
        // 16 bytes are 4 for the constructor id, 8 for fresh1 with its length and padding, and 4
        // for the user's alias type, which has no fields.
        QCOMPARE(ApiRig::bytesOf(m_rig.arrived(tl::alias::TLPCheckAlias::TypeId, mark).first(), 16).toHex(),
                 bytes.toHex());
        answer(m_held.first(), "fresh1", true);
        QVERIFY(QTest::qWaitFor([&] { return checker.state() == AliasChecker::Available; }, ApiRig::WaitMs));
    }

    void answerForAnOlderTextIsNotApplied()
    {
        AliasChecker checker(tl::Ptr<tl::alias::TL_aliasTypeUser>::create(), QString());
        checker.check("older1");
        checker.onTimerTimeout();
        QVERIFY(waitHeld(1));
        // The text changes while the request for older1 is still held, and the timer is not fired
        // for the new one. The answer that follows is therefore a success for a text no longer
        // entered, and the checker has to stay in checking.
        checker.check("newer1");
        answer(m_held.first(), "older1", true);
        settle();
        QCOMPARE(checker.state(), qint32(AliasChecker::Checking));
        QVERIFY(!checker.isValid());
    }

    void requestInFlightIsCancelledAtTheNextTimeout()
    {
        AliasChecker checker(tl::Ptr<tl::alias::TL_aliasTypeUser>::create(), QString());
        checker.check("first1");
        checker.onTimerTimeout();
        QVERIFY(waitHeld(1));
        checker.check("second");
        checker.onTimerTimeout();
        QVERIFY(waitHeld(2));
        // The second request is answered first, which settles the state. The late refusal then
        // carries the current text, so comparing texts would not keep it out; the first request
        // must have been cancelled.
        answer(m_held.at(1), "second", true);
        QVERIFY(QTest::qWaitFor([&] { return checker.state() == AliasChecker::Available; }, ApiRig::WaitMs));
        // A server answering the first request late, for the newer text, reaches nobody.
        answer(m_held.at(0), "second", false);
        settle();
        QCOMPARE(checker.state(), qint32(AliasChecker::Available));
    }

    // A check the server refuses is a state of its own, not a check running for ever: the form
    // can say so, and retrying asks again.
    void failedRequestCanBeRetried()
    {
        // Replaces the holding handler by a failure; the log line expected below names code 109 as
        // NotFound.
        m_rig.fixtures->fail(tl::alias::TLPCheckAlias::TypeId, 109);
        LogCapture log;
        AliasChecker checker(tl::Ptr<tl::alias::TL_aliasTypeUser>::create(), QString());
        checker.check("broken");
        checker.onTimerTimeout();
        QVERIFY(QTest::qWaitFor([&] { return checker.state() == AliasChecker::Failed; }, ApiRig::WaitMs));
        QVERIFY(log.contains("ERROR", "api", "TLPCheckAlias Error::NotFound"));
        QVERIFY(!checker.isValid());
        // The holding handler has to be back before retry(), so that the repeated request can be
        // answered by hand.
        m_rig.fixtures->setHandler(tl::alias::TLPCheckAlias::TypeId, [this](const DevServer::Call& call) {
            m_held.append(call);
            return DevServer::Reply::silence();
        });
        // retry() asks for the same text again at once: no text is entered and the timer slot is
        // not called here.
        checker.retry();
        QCOMPARE(checker.state(), qint32(AliasChecker::Checking));
        QVERIFY(QTest::qWaitFor([&] { return !m_held.isEmpty(); }, ApiRig::WaitMs));
        answer(m_held.last(), "broken", true);
        QVERIFY(QTest::qWaitFor([&] { return checker.state() == AliasChecker::Available; }, ApiRig::WaitMs));
    }
};

QTEST_GUILESS_MAIN(TestAliasChecker)
#include "tst_aliaschecker.moc"
