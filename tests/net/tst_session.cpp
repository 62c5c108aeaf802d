#include "net/logcategories.h"
#include "net/request.h"
#include "net/session.h"
#include "tests/net/connectionside.h"
#include "tests/net/recordingcallback.h"
#include "tests/net/testobject.h"
#include "tests/support/logcapture.h"
#include "tl/generated/tl.h"

#include <QSignalSpy>
#include <QtTest>

using cvd::net::Request;
using cvd::net::Session;
using tl::core::TLstream;

namespace {

TLstream unitsStream(const QList<quint32>& units)
{
    TLstream stream;
    for (const quint32 unit : units) {
        stream << qint32(unit);
    }
    return stream;
}

tl::Ptr<TestObject> object(quint32 unit = 0)
{
    return tl::Ptr<TestObject>::create(QList<quint32>{unit});
}

QList<QSharedPointer<Request>> queued(Session& session)
{
    return session.data().queuedRequests.values();
}

// Reads its answer as a Bool, as a request's callback reads its result type.
class BoolCallback : public RecordingCallback
{
public:
    using RecordingCallback::RecordingCallback;

    void onResult(TLstream& stream) override
    {
        tl::core::TLBool value;
        value.fromStream(stream);
        RecordingCallback::onResult(stream);
    }
};

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWhenARequestIsQueued();
    void resendsAndTimesOut_data();
    void resendsAndTimesOut();
    void failsNewestFirst();
    void cancelsQueuedAndSentRequests_data();
    void cancelsQueuedAndSentRequests();
    void dropsAnUndeliveredAnswerOnCancel();
    void deliversAnswersAndUpdates();
    void goesOnAfterADecodingFailure();
    void resendsAfterANewRemoteSession();
    void failsWaitingCallersOnStop();
    void destroysAnIdleFileSession();
    void reportsConnectionErrors_data();
    void reportsConnectionErrors();
    void refusesObjectsThatCannotBeWritten();

private:
    TestEnvironment* m_environment = nullptr;
    QStringList m_events;
};

void TestSession::init()
{
    m_environment = new TestEnvironment;
    m_events.clear();
}

void TestSession::cleanup()
{
    delete m_environment;
    m_environment = nullptr;
}

void TestSession::startsWhenARequestIsQueued()
{
    Session session(0, 9010, nullptr);
    QSignalSpy haveRequests(&session, &Session::haveRequests);
    QSignalSpy stateChanged(&session, &Session::stateChanged);
    QCOMPARE(session.state(), int(Session::Stopped));

    const qint64 requestId = session.sendRequest(object(), nullptr, 5000, 3);
    QVERIFY(requestId != 0);
    QCOMPARE(quint64(requestId) >> 32, quint64(0x5f5e1000));
    QCOMPARE(session.state(), int(Session::Started));
    QCOMPARE(stateChanged.count(), 1);
    // The connection asks for the queue itself once it is connected.
    QCOMPARE(haveRequests.count(), 0);
    QVERIFY(session.sessionId() != 0);
    QCOMPARE(queued(session).size(), 1);
    QVERIFY(queued(session).first()->isContentRelated());

    const qint64 next = session.sendRequest(object(), nullptr, 5000, 3);
    QCOMPARE(next, requestId + 1);
    QCOMPARE(haveRequests.count(), 1);
}

void TestSession::resendsAndTimesOut_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("maxSends");
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<QList<qint64>>("resendAt");
    QTest::addColumn<qint64>("failAt");

    QTest::newRow("5000 ms, 3 sendings") << 5000 << 3 << false << QList<qint64>{5000, 15000} << qint64(30000);
    QTest::newRow("5000 ms, 3 sendings, acknowledged")
        << 5000 << 3 << true << QList<qint64>{} << qint64(30000);
    QTest::newRow("2000 ms, 2 sendings") << 2000 << 2 << false << QList<qint64>{2000} << qint64(6000);
    QTest::newRow("3000 ms, 1 sending") << 3000 << 1 << false << QList<qint64>{} << qint64(3000);
}

void TestSession::resendsAndTimesOut()
{
    QFETCH(int, timeout);
    QFETCH(int, maxSends);
    QFETCH(bool, acknowledged);
    QFETCH(QList<qint64>, resendAt);
    QFETCH(qint64, failAt);

    LogCapture log(1);
    Session session(0, 9010, nullptr);
    ConnectionSide connection(session);
    const qint64 requestId = session.sendRequest(
        object(), QSharedPointer<RecordingCallback>::create(&m_events), timeout, maxSends);
    const qint64 start = m_environment->manualClock.now;
    const QSharedPointer<Request> request = connection.sendQueued().first();
    const qint64 msgId = request->messageId();
    if (acknowledged) {
        connection.acknowledge(msgId);
    }

    // Every whole second up to the failure, and the instants just before each due time.
    QList<qint64> checks;
    for (qint64 t = 500; t <= failAt; t += 500) {
        checks.append(t - 1);
        checks.append(t);
    }
    int resends = 0;
    for (const qint64 t : checks) {
        m_environment->manualClock.now = start + t;
        session.checkTimeouts();
        const bool resent = !session.data().resendRequests.isEmpty();
        QCOMPARE(resent, resendAt.contains(t));
        if (resent) {
            ++resends;
            QCOMPARE(connection.sendQueued().first(), request);
            // Sent again after its time-out, it keeps its message id.
            QCOMPARE(request->messageId(), msgId);
        }
        QCOMPARE(m_events.isEmpty(), t < failAt);
    }
    QCOMPARE(resends, resendAt.size());
    QCOMPARE(request->sendingCount(), maxSends);
    QCOMPARE(m_events, QStringList{QStringLiteral("error Error::RequestTimeout")});
    QVERIFY(session.data().sentRequests.isEmpty());
    QVERIFY(session.data().requestMsgIds.isEmpty());
    QVERIFY(!session.hasRequests());
    for (const qint64 t : resendAt) {
        QCOMPARE(log.count("WARN", cvd::logcat::NetSession,
                           QStringLiteral("resend request: %1 timeout: %2")
                               .arg(QString::number(requestId, 16))
                               .arg(t == resendAt.first() ? timeout : 2 * timeout)),
                 1);
    }
}

void TestSession::failsNewestFirst()
{
    Session session(0, 9010, nullptr);
    ConnectionSide connection(session);
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}) {
        session.sendRequest(object(), QSharedPointer<RecordingCallback>::create(&m_events, name), 1000, 1);
    }
    connection.sendQueued();
    m_environment->manualClock.now += 1000;
    session.checkTimeouts();
    QCOMPARE(m_events, (QStringList{QStringLiteral("third: error Error::RequestTimeout"),
                                    QStringLiteral("second: error Error::RequestTimeout"),
                                    QStringLiteral("first: error Error::RequestTimeout")}));
}

void TestSession::cancelsQueuedAndSentRequests_data()
{
    QTest::addColumn<bool>("sent");

    QTest::newRow("still queued") << false;
    QTest::newRow("already sent") << true;
}

void TestSession::cancelsQueuedAndSentRequests()
{
    QFETCH(bool, sent);

    LogCapture log(1);
    Session session(0, 9010, nullptr);
    ConnectionSide connection(session);
    const qint64 requestId =
        session.sendRequest(object(), QSharedPointer<RecordingCallback>::create(&m_events), 5000, 3);
    qint64 msgId = 0;
    if (sent) {
        msgId = connection.sendQueued().first()->messageId();
    }
    QSignalSpy haveRequests(&session, &Session::haveRequests);

    session.cancelRequest(requestId);
    QCOMPARE(haveRequests.count(), sent ? 1 : 0);
    QVERIFY(session.data().sentRequests.isEmpty());
    QVERIFY(session.data().requestMsgIds.isEmpty());
    const QList<QSharedPointer<Request>> waiting = queued(session);
    if (!sent) {
        QVERIFY(waiting.isEmpty());
        QVERIFY(session.data().droppedRequests.isEmpty());
        QVERIFY(!session.hasRequests());
        return;
    }
    // The server is asked to drop the answer; a late answer finds the request among the dropped.
    QCOMPARE(session.data().droppedRequests.keys(), QList<qint64>{msgId});
    QCOMPARE(waiting.size(), 1);
    const QSharedPointer<Request> drop = waiting.first();
    QVERIFY(!drop->isContentRelated());
    QCOMPARE(drop->maxSendings(), 1);
    QVERIFY(drop->requestId() != requestId);
    drop->setMessageId(8, 0, 0);
    TLstream expected;
    expected << qint32(0xf886c4fa) << qint32(quint32(msgId)) << qint32(quint32(quint64(msgId) >> 32));
    QCOMPARE(drop->plaintext().subStream(8, 11).hexDump(false), expected.hexDump(false));
    QVERIFY(!connection.answer(msgId, unitsStream({0x1234}), false));

    // The drop-answer itself awaits no answer; the dropped entry goes after its time-out.
    connection.sendQueued();
    QVERIFY(session.data().sentRequests.isEmpty());
    m_environment->manualClock.now += 5000;
    session.checkTimeouts();
    QVERIFY(session.data().droppedRequests.isEmpty());
    QVERIFY(!session.hasRequests());
    session.responseReceived();
    QVERIFY(m_events.isEmpty());
    QVERIFY(log.lines().filter(QStringLiteral("ERROR")).isEmpty());
}

void TestSession::dropsAnUndeliveredAnswerOnCancel()
{
    Session session(0, 9010, nullptr);
    ConnectionSide connection(session);
    const qint64 requestId =
        session.sendRequest(object(), QSharedPointer<RecordingCallback>::create(&m_events), 5000, 3);
    const qint64 msgId = connection.sendQueued().first()->messageId();
    QVERIFY(connection.answer(msgId, unitsStream({0x1234}), false));

    session.cancelRequest(requestId);
    QVERIFY(session.data().answers.isEmpty());
    session.responseReceived();
    QVERIFY(m_events.isEmpty());
}

void TestSession::deliversAnswersAndUpdates()
{
    Session session(0, 9010, nullptr);
    ConnectionSide connection(session);
    session.setGlobalCallback(QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("global")));
    session.sendRequest(object(), QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("a")),
                        5000, 3);
    session.sendRequest(object(), QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("b")),
                        5000, 3);
    const QList<QSharedPointer<Request>> sent = connection.sendQueued();

    TLstream update = unitsStream({0xaaaa0001, 0xaaaa0002});
    update.moveReadCursor(2);
    connection.pushUnsolicited(update);
    connection.pushUnsolicited(unitsStream({0xbbbb0001}));
    QVERIFY(connection.answer(sent.at(1)->messageId(), unitsStream({0x0000000b}), false));
    QVERIFY(connection.answer(sent.at(0)->messageId(), unitsStream({0x0000000a}), false));
    QSignalSpy streamError(&session, &Session::streamError);
    session.responseReceived();

    // Answers by request id, then the updates in arrival order, each read from its first unit.
    QCOMPARE(
        m_events,
        (QStringList{QStringLiteral("a: result 0000000a"), QStringLiteral("b: result 0000000b"),
                     QStringLiteral("global: result aaaa0001"), QStringLiteral("global: result bbbb0001")}));
    QCOMPARE(streamError.count(), 0);
    QVERIFY(!session.hasRequests());
    QVERIFY(session.data().answers.isEmpty());
    QVERIFY(session.data().unsolicited.isEmpty());

    // Delivered once: a second run finds nothing.
    session.responseReceived();
    QCOMPARE(m_events.size(), 4);
}

void TestSession::goesOnAfterADecodingFailure()
{
    LogCapture log;
    Session session(0, 9010, nullptr);
    ConnectionSide connection(session);
    session.setGlobalCallback(QSharedPointer<BoolCallback>::create(&m_events, QStringLiteral("global")));
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                QStringLiteral("d"), QStringLiteral("e")}) {
        session.sendRequest(object(), QSharedPointer<BoolCallback>::create(&m_events, name), 5000, 3);
    }
    const QList<QSharedPointer<Request>> sent = connection.sendQueued();
    QVERIFY(connection.answer(sent.at(0)->messageId(), unitsStream({tl::core::TLBool::TrueId, 1}), false));
    // An error object of an id the error reader does not accept, a result of a kind the reader
    // does not know, and an empty answer.
    QVERIFY(connection.answer(sent.at(1)->messageId(), unitsStream({0x2864588f}), true));
    QVERIFY(connection.answer(sent.at(2)->messageId(), unitsStream({0xdeadbeef}), false));
    QVERIFY(connection.answer(sent.at(3)->messageId(), TLstream(), false));
    QVERIFY(connection.answer(sent.at(4)->messageId(), unitsStream({tl::core::TLBool::FalseId, 4}), false));
    connection.pushUnsolicited(unitsStream({0xdeadbeef}));
    connection.pushUnsolicited(unitsStream({tl::core::TLBool::TrueId, 5}));
    QSignalSpy streamError(&session, &Session::streamError);
    session.responseReceived();

    // The unknown kinds fail their own request or skip their update; only the empty answer is
    // a broken stream.
    QCOMPARE(m_events,
             (QStringList{QStringLiteral("a: result 00000001"), QStringLiteral("b: error Error::Unknown"),
                          QStringLiteral("c: error Error::Unknown"), QStringLiteral("e: result 00000004"),
                          QStringLiteral("global: result 00000005")}));
    QCOMPARE(streamError.count(), 1);
    QCOMPARE(log.count("CRITICAL", cvd::logcat::NetSession,
                       QStringLiteral("TLError::create : [bad type id : 0x2864588f]")),
             1);
    QCOMPARE(log.count("CRITICAL", cvd::logcat::NetSession,
                       QStringLiteral("TLBool::fromStream : [bad type id : 0xdeadbeef]")),
             2);
    QCOMPARE(log.count("CRITICAL", cvd::logcat::NetSession, QStringLiteral("TLstream::readOneUnit : [EOS]")),
             1);
}

void TestSession::resendsAfterANewRemoteSession()
{
    Session session(0, 9010, nullptr);
    ConnectionSide connection(session);
    session.sendRequest(object(1), nullptr, 5000, 3);
    session.sendRequest(object(2), nullptr, 5000, 3);
    session.sendRequest(object(3), nullptr, 5000, 3);
    QList<QSharedPointer<Request>> sent = connection.sendQueued();
    for (const QSharedPointer<Request>& request : sent) {
        request->markSent();
    }
    QSignalSpy sessionCreated(&session, &Session::sessionCreated);
    QSignalSpy haveRequests(&session, &Session::haveRequests);

    // The server opened the new remote session at the third request, which it answers.
    const QSharedPointer<Request> kept = sent.takeLast();
    const qint64 keptId = kept->messageId();
    connection.newRemoteSession(0x1234, keptId);
    session.onRemoteSessionCreated();
    QCOMPARE(sessionCreated.count(), 1);
    QCOMPARE(haveRequests.count(), 1);
    QCOMPARE(session.data().sentRequests.keys(), QList<qint64>{keptId});
    QCOMPARE(kept->messageId(), keptId);
    QCOMPARE(session.data().resendRequests.size(), 2);
    for (const QSharedPointer<Request>& request : sent) {
        QCOMPARE(session.data().resendRequests.value(request->requestId()), request);
        QCOMPARE(request->sendingCount(), 2);
        QVERIFY(request->needsMessageId());
        QCOMPARE(request->messageId(), qint64(0));
    }
    // Sent again in the new remote session, with new message ids, their sendings counted on.
    for (const QSharedPointer<Request>& request : connection.sendQueued()) {
        QVERIFY(request->messageId() != 0);
        QCOMPARE(request->sendingCount(), 3);
    }
}

void TestSession::failsWaitingCallersOnStop()
{
    Session session(0, 9010, nullptr);
    ConnectionSide connection(session);
    const auto send = [&](const QString& name, qint64 timeout) {
        session.sendRequest(object(), QSharedPointer<RecordingCallback>::create(&m_events, name), timeout, 3);
    };
    send(QStringLiteral("resent"), 1000);
    send(QStringLiteral("sent 1"), 60000);
    send(QStringLiteral("sent 2"), 60000);
    connection.sendQueued();
    m_environment->manualClock.now += 1000;
    session.checkTimeouts();
    QCOMPARE(session.data().resendRequests.size(), 1);
    QCOMPARE(session.data().sentRequests.size(), 2);
    send(QStringLiteral("queued"), 1000);
    QSignalSpy stateChanged(&session, &Session::stateChanged);

    session.stop();
    QCOMPARE(m_events, (QStringList{QStringLiteral("queued: error Error::SessionCleanup"),
                                    QStringLiteral("resent: error Error::SessionCleanup"),
                                    QStringLiteral("sent 1: error Error::SessionCleanup"),
                                    QStringLiteral("sent 2: error Error::SessionCleanup")}));
    QCOMPARE(session.state(), int(Session::Stopped));
    QCOMPARE(stateChanged.count(), 1);
    QVERIFY(!session.hasRequests());
    QVERIFY(session.data().requestMsgIds.isEmpty());
    QCOMPARE(session.sessionId(), qint64(0));
}

void TestSession::destroysAnIdleFileSession()
{
    Session session(10, 9010, nullptr);
    ConnectionSide connection(session);
    session.sendRequest(object(), QSharedPointer<RecordingCallback>::create(&m_events), 5000, 3);
    connection.newRemoteSession(0x4242, 0x99);

    // A request waits: the session stays.
    session.checkActive();
    QCOMPARE(session.state(), int(Session::Started));
    const qint64 msgId = connection.sendQueued().first()->messageId();
    session.checkActive();
    QCOMPARE(session.state(), int(Session::Started));
    // An answer not yet delivered keeps it too.
    QVERIFY(connection.answer(msgId, unitsStream({7}), false));
    session.checkActive();
    QCOMPARE(session.state(), int(Session::Started));
    session.responseReceived();
    QCOMPARE(m_events, QStringList{QStringLiteral("result 00000007")});

    QSignalSpy haveRequests(&session, &Session::haveRequests);
    session.checkActive();
    QCOMPARE(session.state(), int(Session::Closing));
    QCOMPARE(haveRequests.count(), 1);
    const QList<QSharedPointer<Request>> waiting = queued(session);
    QCOMPARE(waiting.size(), 1);
    QVERIFY(!waiting.first()->isContentRelated());
    waiting.first()->setMessageId(4, 0, 0);
    TLstream expected;
    expected << qint32(0xe976c5e1) << qint32(0x4242) << qint32(0);
    QCOMPARE(waiting.first()->plaintext().subStream(8, 11).hexDump(false), expected.hexDump(false));

    // Closing: new requests are refused.
    QCOMPARE(session.sendRequest(object(), nullptr, 5000, 3), qint64(0));
    session.stop();
    QCOMPARE(session.state(), int(Session::Stopped));
    QCOMPARE(m_events.size(), 1);
}

void TestSession::reportsConnectionErrors_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<qint32>("code");
    QTest::addColumn<int>("authErrors");
    QTest::addColumn<int>("layerErrors");

    QTest::newRow("2 while started") << true << 2 << 1 << 0;
    QTest::newRow("401 while started") << true << 401 << 1 << 0;
    QTest::newRow("401 while stopped") << false << 401 << 0 << 0;
    QTest::newRow("433 while started") << true << 433 << 0 << 1;
    QTest::newRow("433 while stopped") << false << 433 << 0 << 1;
    QTest::newRow("1 while started") << true << 1 << 0 << 0;
}

void TestSession::reportsConnectionErrors()
{
    QFETCH(bool, started);
    QFETCH(qint32, code);
    QFETCH(int, authErrors);
    QFETCH(int, layerErrors);

    Session session(0, 9010, nullptr);
    if (started) {
        session.start();
    }
    QSignalSpy authError(&session, &Session::authError);
    QSignalSpy layerError(&session, &Session::unsupportedLayerError);
    session.onConnectionError(code);
    QCOMPARE(authError.count(), authErrors);
    QCOMPARE(layerError.count(), layerErrors);
}

void TestSession::refusesObjectsThatCannotBeWritten()
{
    Session session(0, 9010, nullptr);
    // A request whose object member is not set cannot be written.
    const auto request = tl::Ptr<tl::TL_invokeInOrganization>::create();
    QCOMPARE(session.sendRequest(request, nullptr, 5000, 3), qint64(0));
    QVERIFY(!session.hasRequests());
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
