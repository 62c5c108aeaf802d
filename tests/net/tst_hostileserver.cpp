/*
 * Runs the client's network service against a DevServer in the same process that is told to
 * misbehave, and checks what the client makes of changed salts, replayed or malformed messages,
 * wrong clocks and refused keys. For each test init() builds a server and points the deployment at
 * it; the test then connects a client, provokes the server and waits on recorded events, signal
 * spies or captured log lines. The clock, the connection timings and the platform object outlive a
 * test, so init() sets them back. cleanup() also compares the faults the server found in the
 * client with those the test expected.
 */
#include "clientfixture.h"
#include "recordingcallback.h"
#include "tests/support/logcapture.h"
#include "tests/support/wirebytes.h"

#include "core/clock.h"
#include "devserver/devserver.h"
#include "net/connectionimpl.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "net/session.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>

using cvd::NetworkService;
using cvd::devserver::DevServer;
using cvd::net::ConnectionImpl;
using cvd::net::NetworkServiceImpl;
using cvd::testing::le32;
using cvd::testing::le64;

namespace {

// Upper limit for connecting and for slow reconnects; a wait ends as soon as its condition holds.
constexpr int WaitMs = 15000;
// Short enough to be waited out: previousSaltOverlap() sleeps 300 + 200 ms to get past it.
constexpr qint64 SaltOverlapMs = 300;
// What the global callback of connectClient() records for one pushed update. The part before the
// colon is the callback's name, so answers to requests, recorded under their own names, are not
// counted with it.
const QString Update = QStringLiteral("update: result df55075d");

quint32 accountStateId()
{
    return tl::updates::TLPGetAccountState::TypeId;
}

QByteArray objectBytes(const tl::core::CVLObject& object)
{
    tl::core::TLstream stream;
    object.toStream(stream);
    return cvd::testing::streamBytes(stream);
}

QByteArray update()
{
    return objectBytes(tl::updates::TL_accountState());
}

// Written with its length in front, the form in which a message carries its body and a result its
// answer.
QByteArray byteString(const QByteArray& data)
{
    tl::core::TLstream stream;
    stream << data;
    return cvd::testing::streamBytes(stream);
}

tl::core::TLstream streamOf(const QByteArray& bytes)
{
    tl::core::TLstream stream;
    // The stream is sized in units of 4 bytes, rounded up so that the copy fits: 9 bytes need (9 +
    // 3) / 4 = 3 units. Some malformed bodies do not end on such a boundary.
    stream.resize(qint32((bytes.size() + 3) / 4));
    std::memcpy(stream.data(), bytes.constData(), size_t(bytes.size()));
    return stream;
}

// Server message ids of this second, apart from those the server makes itself.
qint64 serverId(int n)
{
    // The seconds fill the upper 32 bits, the number the lower ones: n = 1 gives 0x40000005, n = 2
    // gives 0x40000009. A larger n therefore means a later id, and adding a multiple of 2^32
    // shifts an id by whole seconds.
    return qint64((quint64(QDateTime::currentSecsSinceEpoch()) << 32) | quint64(0x40000001 + 4 * n));
}

QByteArray inner(qint64 id, qint32 seqNo, const QByteArray& body)
{
    // Order matters: constructor, message id, sequence number, then the body with its length. The
    // malformed rows of incoming_data() write the same fields by hand to spoil one of them.
    return le32(0xe80337ea) + le64(quint64(id)) + le32(quint32(seqNo)) + byteString(body);
}

QByteArray container(const QList<QByteArray>& inners)
{
    // Two constructors and the count come first, then the messages with nothing between them. The
    // count is taken from the list, so it agrees with what follows.
    QByteArray out = le32(0x8d5f4276) + le32(0x1cb5c415) + le32(quint32(inners.size()));
    for (const QByteArray& item : inners) {
        out += item;
    }
    return out;
}

QByteArray pong(qint64 id)
{
    tl::MT_pong pong;
    pong.msgId = id;
    pong.pingId = 77;
    return objectBytes(pong);
}

// The line of a message refused for the reason.
bool hasDropLine(const LogCapture& log, const QString& reason)
{
    for (const QString& line : log.lines()) {
        // The reason has to end the line, newline included, so the same words elsewhere in a line
        // do not count.
        if (line.contains(QStringLiteral("dropped message msgId(0x")) && line.endsWith(reason + u'\n')) {
            return true;
        }
    }
    return false;
}

// What the application does on an authorization error, when a test asks for it: it forgets the
// key and starts the network again.
class AppPlatform : public TestPlatform
{
public:
    void handleAuthError() override
    {
        TestPlatform::handleAuthError();
        if (onAuthError) {
            // Queued, so the handler runs from the event loop after this call has returned.
            // keyLosingRestart() stops and restarts the service in it, which must not happen
            // inside the call that reports the error.
            QMetaObject::invokeMethod(QCoreApplication::instance(), onAuthError, Qt::QueuedConnection);
        }
    }

    // While empty, an authorization error has no further effect here. The platform object serves
    // all tests, so init() empties this again.
    std::function<void()> onAuthError;
};

} // namespace

// Qt Test calls init() and cleanup() around every row of a test's _data function, so no row sees
// the server or service of another.
class HostileServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void saltRotation_data();
    void saltRotation();
    void previousSaltOverlap_data();
    void previousSaltOverlap();
    void noticeNamingContainer_data();
    void noticeNamingContainer();
    void destroyRequestAfterSaltChange();
    void replays_data();
    void replays();
    void farAheadMessage();
    void replayedBadMessageLeavesTheClock();
    void oldSessionDestroyedNotice_data();
    void oldSessionDestroyedNotice();
    void incoming_data();
    void incoming();
    void newSessionNotice_data();
    void newSessionNotice();
    void newSessionWithEarlierIds_data();
    void newSessionWithEarlierIds();
    void clientClockCorrected_data();
    void clientClockCorrected();
    void initAnswerCorrectsTheClock_data();
    void initAnswerCorrectsTheClock();
    void keyRefusal_data();
    void keyRefusal();
    void keyRefusalOnAnotherEndpoint();
    void keyLosingRestart();
    void serverDownForMinutes();

private:
    // Replaces m_service with a new one and runs the event loop until it is connected; false after
    // WaitMs. Spies on the service's sessions can only be made afterwards, spies on the server
    // also before.
    bool connectClient();
    cvd::net::Session* mainSession() { return m_service->session(0); }
    // The default time-out far outlasts the 5 s the tests wait for an answer. A request answered
    // after a refusal was thus sent again because of the server's notice, not because its time ran
    // out.
    void send(const QString& name, qint64 timeoutMs = 60000);
    // The salt as the server holds it for the client's main session, not the client's own idea of
    // it.
    qint64 sessionSalt() const { return m_server->sessions().value(m_service->session(0)->sessionId()).salt; }

    // The network setup gets its address in initTestCase() and is only taken down in
    // cleanupTestCase(), so one object has to serve all tests.
    AppPlatform m_platform;
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DeploymentOverride> m_deployment;
    std::unique_ptr<NetworkServiceImpl> m_service;
    // Filled by the callbacks through a pointer, in the order of arrival; tests compare both its
    // content and its size.
    QStringList m_events;
    // Fault codes the server must have found in the client by the end of the test. Empty, as
    // init() leaves it, means that any fault fails the test in cleanup().
    QList<qint32> m_expectedFaults;
};

void HostileServerTest::initTestCase()
{
    QVERIFY(cvd::net::initializeNetwork(&m_platform));
}

void HostileServerTest::cleanupTestCase()
{
    cvd::net::cleanupNetwork();
}

void HostileServerTest::init()
{
    // Set before a service exists, and anew for each test, because farAheadMessage() changes one
    // of the values for its own run.
    ConnectionImpl::Timings timings = shortTimings();
    timings.saltOverlapMs = SaltOverlapMs;
    // Pings stay out of the way of the packets the tests count.
    timings.pingMs = 60000;
    ConnectionImpl::setTimings(timings);
    // The clock is shared by the whole process and several tests move it on purpose.
    cvd::Clock::instance().setServerTime(qint32(QDateTime::currentSecsSinceEpoch()));
    m_events.clear();
    m_expectedFaults.clear();
    m_platform.authErrors = 0;
    m_platform.onAuthError = nullptr;
    m_server = std::make_unique<DevServer>();
    // The server listens before the deployment is pointed at it, and both come before
    // connectClient() starts a service.
    QVERIFY(m_server->listen());
    // The usual answer to the one request the tests send; noticeNamingContainer() puts its own
    // handler in its place.
    m_server->setHandler(accountStateId(), [](const DevServer::Call&) {
        return DevServer::Reply::result(tl::Ptr<tl::updates::TL_accountState>::create());
    });
    m_deployment = std::make_unique<DeploymentOverride>();
    QVERIFY(m_deployment->install(*m_server));
}

void HostileServerTest::cleanup()
{
    // Copied out now, as the list goes away with the server.
    QList<qint32> faults;
    for (const DevServer::ClientFault& fault : m_server->clientFaults()) {
        faults.append(fault.code);
    }
    // The service goes first, while its server still runs; the other way round it would see a lost
    // connection and begin to reconnect.
    m_service.reset();
    m_server.reset();
    m_deployment.reset();
    // Compared last, since a failing QCOMPARE returns at once and would skip the releases above.
    QCOMPARE(faults, m_expectedFaults);
}

bool HostileServerTest::connectClient()
{
    m_service = std::make_unique<NetworkServiceImpl>();
    m_service->setGlobalCallback(
        QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("update")));
    m_service->start();
    return QTest::qWaitFor([this] { return m_service->state() == NetworkService::Connected; }, WaitMs);
}

void HostileServerTest::send(const QString& name, qint64 timeoutMs)
{
    mainSession()->sendRequest(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                               QSharedPointer<RecordingCallback>::create(&m_events, name), timeoutMs, 3);
}

void HostileServerTest::saltRotation_data()
{
    QTest::addColumn<bool>("inContainer");
    QTest::newRow("one request") << false;
    QTest::newRow("two requests in a container named by the notice") << true;
}

void HostileServerTest::saltRotation()
{
    QFETCH(bool, inContainer);
    // Makes the server's notice name the container instead of a message in it, so the client has
    // to find out which requests the container carried.
    m_server->script().noticesNameContainer = inContainer;
    LogCapture log;
    QVERIFY(connectClient());
    // Read before the rotation, to show at the end that the session's salt really changed.
    const qint64 before = sessionSalt();
    m_server->rotateSalts();
    send(QStringLiteral("first"));
    if (inContainer) {
        // Follows the first without a return to the event loop, so that both can leave in one
        // container.
        send(QStringLiteral("second"));
    }
    // Sent again with the new salt, and the answers written with it are taken.
    const QStringList expected = inContainer ? QStringList{QStringLiteral("first: result df55075d"),
                                                           QStringLiteral("second: result df55075d")}
                                             : QStringList{QStringLiteral("first: result df55075d")};
    QTRY_COMPARE_WITH_TIMEOUT(m_events, expected, 5000);
    QVERIFY(sessionSalt() != before);
    // Proves that the server did refuse a message for its salt. Without this the test would also
    // pass if the request had gone out with the right salt at once.
    QVERIFY(!m_server->sessions().value(mainSession()->sessionId()).saltRejected.isEmpty());
    QCOMPARE(log.count("ERROR", "net::conn", QStringLiteral("bad srvSalt received")), 0);
    // The notice of the new salt is written down as the ordinary event it is.
    const QStringList notices = log.lines().filter(QStringLiteral("badMsgServerSalt"));
    // Checked first, because the loop below would accept an empty list.
    QVERIFY(!notices.isEmpty());
    for (const QString& line : notices) {
        QVERIFY2(line.contains(QStringLiteral(" INFO - net::conn - ")), qPrintable(line));
    }
}

void HostileServerTest::previousSaltOverlap_data()
{
    QTest::addColumn<bool>("overlapOver");
    QTest::newRow("within the overlap") << false;
    QTest::newRow("after the overlap") << true;
}

void HostileServerTest::previousSaltOverlap()
{
    QFETCH(bool, overlapOver);
    LogCapture log;
    QVERIFY(connectClient());
    const qint64 previous = sessionSalt();
    m_server->rotateSalts();
    send(QStringLiteral("request"));
    // The answer shows that the client has learned the new salt, so from here the old one is the
    // previous salt.
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 1, 5000);
    if (overlapOver) {
        QTest::qWait(int(SaltOverlapMs) + 200);
    }
    // A message the server wrote with its old salt, arriving late.
    DevServer::Push late;
    late.salt = previous;
    m_server->pushMessage(streamOf(update()), late);
    // An ordinary update after the late message. In both rows it must arrive, which shows that a
    // refused salt does not end the traffic.
    m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create());
    // The answer and the ordinary update make 2 events; within the overlap the late message adds a
    // third.
    QTRY_VERIFY_WITH_TIMEOUT(m_events.size() >= (overlapOver ? 2 : 3), 5000);
    // Time for an update that should have been refused to show up before the count.
    QTest::qWait(200);
    QCOMPARE(m_events.count(Update), overlapOver ? 1 : 2);
    QCOMPARE(log.count("ERROR", "net::conn", QStringLiteral("bad srvSalt received")), overlapOver ? 1 : 0);
}

void HostileServerTest::noticeNamingContainer_data()
{
    // 16 and 17 are sent as refusals; 0 is no code for the server but selects the row in which the
    // container is only acknowledged.
    QTest::addColumn<int>("badMsgCode");
    QTest::newRow("bad message 16") << 16;
    QTest::newRow("bad message 17") << 17;
    QTest::newRow("acknowledgement") << 0;
}

void HostileServerTest::noticeNamingContainer()
{
    QFETCH(int, badMsgCode);
    m_server->script().noticesNameContainer = true;
    QHash<qint64, int> received;
    int calls = 0;
    m_server->setHandler(accountStateId(), [&](const DevServer::Call&) {
        ++calls;
        if (badMsgCode == 0) {
            // No answer, so the acknowledgement is all the client hears of its requests.
            return DevServer::Reply::silence();
        }
        return DevServer::Reply::result(tl::Ptr<tl::updates::TL_accountState>::create());
    });
    if (badMsgCode == 0) {
        m_server->script().acknowledgeUnanswered = true;
    } else {
        // A refusal ordered here is not counted as a fault of the client: m_expectedFaults stays
        // empty.
        m_server->rejectNext(accountStateId(), badMsgCode);
    }
    QVERIFY(connectClient());
    // With an acknowledgement the time-out must pass within the test: the 1500 ms waited below are
    // five times 300 ms, so a repeated sending would raise the number of calls above 2.
    const qint64 timeoutMs = badMsgCode == 0 ? 300 : 60000;
    send(QStringLiteral("first"), timeoutMs);
    send(QStringLiteral("second"), timeoutMs);
    if (badMsgCode != 0) {
        // Both are sent again at once, under new message ids.
        QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 2, 5000);
        QVERIFY(m_events.contains(QStringLiteral("first: result df55075d")));
        QVERIFY(m_events.contains(QStringLiteral("second: result df55075d")));
        return;
    }
    // The acknowledged container acknowledged both: neither is sent again after its time-out.
    QTRY_COMPARE_WITH_TIMEOUT(calls, 2, 5000);
    QTest::qWait(1500);
    QCOMPARE(calls, 2);
}

void HostileServerTest::destroyRequestAfterSaltChange()
{
    // Made before connecting, so it also holds the requests of the start; the check below searches
    // for the type instead of counting.
    QSignalSpy requests(m_server.get(), &DevServer::requestReceived);
    QVERIFY(connectClient());
    m_server->rotateSalts();
    // The salts were rotated just before, so this request leaves with a salt the server has given
    // up.
    QMetaObject::invokeMethod(mainSession(), "destroy");
    // Refused once for its salt, then sent again although it has a single sending.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&requests] {
            for (const QList<QVariant>& request : std::as_const(requests)) {
                if (request.at(0).value<quint32>() == tl::MTPDestroySession::TypeId) {
                    return true;
                }
            }
            return false;
        }(),
        5000);
}

void HostileServerTest::replays_data()
{
    // Selects the branch in replays(): 0 and 3 repeat a whole packet, 1 repeats the message in a
    // new container, 2 sends a new message with an old id.
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("reason");
    // False means only that no second acknowledgement is waited for.
    QTest::addColumn<bool>("ackedAgain");
    QTest::newRow("packet written again") << 0 << "already received" << true;
    QTest::newRow("message sent again in a container") << 1 << "already received" << true;
    QTest::newRow("message 1000 s older than the last") << 2 << "too old" << false;
    QTest::newRow("packet with the session's notice written again") << 3 << "already received" << false;
}

void HostileServerTest::replays()
{
    QFETCH(int, how);
    QFETCH(QString, reason);
    QFETCH(bool, ackedAgain);
    LogCapture log;
    QVERIFY(connectClient());
    QSignalSpy acks(m_server.get(), &DevServer::acknowledged);
    m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create());
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 1, 5000);
    // Waits until the update has been acknowledged before anything is repeated. Its id is kept,
    // since the second acknowledgement must name the same message.
    QTRY_COMPARE_WITH_TIMEOUT(acks.size(), 1, 5000);
    const qint64 first = acks.first().first().value<qint64>();
    if (how == 0) {
        m_server->replayPacket(tl::updates::TL_accountState::TypeId);
    } else if (how == 1) {
        m_server->resendMessages(tl::updates::TL_accountState::TypeId);
    } else if (how == 2) {
        DevServer::Push old;
        // Lowers the message id by 1000 s, so that it lies far behind the update just received.
        old.idShiftSecs = -1000;
        m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create(), old);
    } else {
        m_server->replayPacket(tl::MT_newSessionCreated::TypeId);
    }
    QTRY_VERIFY_WITH_TIMEOUT(hasDropLine(log, reason), 5000);
    if (ackedAgain) {
        // The server sent it again, so our acknowledgement may have been lost.
        QTRY_COMPARE_WITH_TIMEOUT(acks.size(), 2, 5000);
        QCOMPARE(acks.last().first().value<qint64>(), first);
    }
    // Lets callbacks that are already queued run, so a second delivery would be in the list when
    // it is compared.
    QCoreApplication::processEvents();
    // Still the one update: a refused message may be acknowledged again but does not reach the
    // application twice.
    QCOMPARE(m_events, QStringList{Update});
}

void HostileServerTest::farAheadMessage()
{
    // Starts from the values init() has set and changes only one; init() puts it back for the next
    // test.
    ConnectionImpl::Timings timings = ConnectionImpl::timings();
    // Every drop after connecting earns a reconnect on the same endpoint.
    timings.freshBudgetAfterMs = 0;
    ConnectionImpl::setTimings(timings);
    // Made before connecting, so the first connection counts as 1 and the reconnect below as 2.
    QSignalSpy inits(m_server.get(), &DevServer::initConnectionReceived);
    LogCapture log;
    QVERIFY(connectClient());
    m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create());
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 1, 5000);
    DevServer::Push ahead;
    ahead.idShiftSecs = 1000;
    m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create(), ahead);
    QTRY_VERIFY_WITH_TIMEOUT(hasDropLine(log, QStringLiteral("too far ahead")), 5000);
    // The messages after it, and the init answer of the next connection, are taken.
    m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create());
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 2, 5000);
    m_server->closeConnections();
    QTRY_COMPARE_WITH_TIMEOUT(inits.size(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), 5000);
    m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create());
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 3, 5000);
    // Had the refused id been remembered as the latest, every later message would lie 1000 s
    // behind it and be dropped as too old, just as in the third row of replays().
    QVERIFY(!hasDropLine(log, QStringLiteral("too old")));
}

void HostileServerTest::replayedBadMessageLeavesTheClock()
{
    QVERIFY(connectClient());
    // Makes the server write a real bad-message notice, the packet that is replayed below.
    m_server->rejectNext(accountStateId(), 16);
    send(QStringLiteral("request"));
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 1, 5000);
    // The clock moves on its own; a recorded correction must not set it back.
    const qint32 moved = cvd::Clock::instance().serverNow() + 20;
    cvd::Clock::instance().setServerTime(moved);
    // The offset is compared and not the time, because the time goes on while the test waits.
    const qint32 offset = cvd::Clock::instance().offset();
    LogCapture log;
    m_server->replayPacket(tl::MT_badMsg::TypeId);
    QTRY_VERIFY_WITH_TIMEOUT(hasDropLine(log, QStringLiteral("already received")), 5000);
    QCOMPARE(cvd::Clock::instance().offset(), offset);
}

void HostileServerTest::oldSessionDestroyedNotice_data()
{
    QTest::addColumn<qint32>("shift");
    QTest::addColumn<bool>("stops");
    QTest::newRow("current") << 0 << true;
    QTest::newRow("1000 s older than the last message") << -1000 << false;
}

void HostileServerTest::oldSessionDestroyedNotice()
{
    QFETCH(qint32, shift);
    QFETCH(bool, stops);
    QVERIFY(connectClient());
    m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create());
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 1, 5000);
    // A destroyed-session result that answers no request of the client.
    const QByteArray destroyed = le32(0x39daf958) + le64(quint64(mainSession()->sessionId()));
    // 0x1234 stands where the id of the answered request belongs; the answer itself follows with
    // its length.
    const QByteArray result = le32(0x0a581e0b) + le64(0x1234) + byteString(destroyed);
    DevServer::Push push;
    push.idShiftSecs = shift;
    m_server->pushMessage(streamOf(result), push);
    if (stops) {
        QTRY_COMPARE_WITH_TIMEOUT(mainSession()->state(), qint32(cvd::net::Session::Stopped), 5000);
        return;
    }
    // That nothing happens cannot be waited for, so the session gets half a second in which to
    // stop wrongly.
    QTest::qWait(500);
    QCOMPARE(mainSession()->state(), qint32(cvd::net::Session::Started));
}

void HostileServerTest::incoming_data()
{
    // The body is what one server message carries. Ids in "acked" must be acknowledged exactly
    // once, those in "notAcked" not at all; "failure" is text of a critical log line, and an empty
    // one is not checked.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("updates");
    QTest::addColumn<QList<qint64>>("acked");
    QTest::addColumn<QList<qint64>>("notAcked");
    QTest::addColumn<QString>("failure");

    // Made once, before the first row runs, and used by all rows. That works because each row has
    // a new server and a new session, to which the ids are unknown.
    const qint64 a = serverId(1);
    const qint64 b = serverId(2);
    const qint64 c = serverId(3);
    // The pong is handled without an acknowledgement, and the message after it is still taken.
    QTest::newRow("three messages, the second a pong")
        << container({inner(a, 1, update()), inner(b, 2, pong(b)), inner(c, 3, update())}) << 2
        << QList<qint64>{a, c} << QList<qint64>{b} << QString();
    // Messages are handled in order: the first is delivered and acknowledged, the second stops the
    // work, and the third is lost although nothing is wrong with it.
    QTest::newRow("inner sequence number above the container's")
        << container({inner(a, 1, update()), inner(b, 99999, update()), inner(c, 3, update())}) << 1
        << QList<qint64>{a} << QList<qint64>{b, c}
        << "Connection::preProcessMsg : [bad seqno inside container]";
    // The second constructor differs from the one container() writes, so even the sound message
    // behind it is not read.
    QTest::newRow("not a vector") << le32(0x8d5f4276) + le32(0x1cb5c416) + le32(1) + inner(a, 1, update())
                                  << 0 << QList<qint64>{} << QList<qint64>{a}
                                  << "Connection::preProcessMsg : [not a vector inside container]";
    // mid(4) cuts off the message's own constructor and another takes its place; the remaining
    // fields are sound.
    QTest::newRow("not a message") << container({le32(0xe80337eb) + inner(a, 1, update()).mid(4)}) << 0
                                   << QList<qint64>{} << QList<qint64>{a}
                                   << "Connection::preProcessMsg : [not a msg inside container]";
    // The second message is written by hand: le32(0xff) puts the byte 255 where the length of the
    // body begins. The first was handled before it and keeps its acknowledgement.
    QTest::newRow("sub-message length byte 255")
        << container({inner(a, 1, update()), le32(0xe80337ea) + le64(quint64(b)) + le32(2) + le32(0xff)}) << 1
        << QList<qint64>{a} << QList<qint64>{b}
        << "Connection::preProcessMsg : [bad sub-message inside container]";
    // The length byte announces 200 bytes but only the short update follows, so reading runs into
    // the end of the stream, before the message can be delivered or acknowledged.
    QTest::newRow("sub-message past the end")
        << container({le32(0xe80337ea) + le64(quint64(a)) + le32(1) + QByteArray(1, char(200)) + update()})
        << 0 << QList<qint64>{} << QList<qint64>{a} << "TLstream::operator>>(string) : [EOS]";
    // The container and its messages are sound; the fault lies deeper, in the length of the
    // result. The message that carries it is not acknowledged, nor is the sound one after it.
    QTest::newRow("answer length byte 255")
        << container({inner(a, 1, le32(0x0a581e0b) + le64(7) + le32(0xff)), inner(b, 2, update())}) << 0
        << QList<qint64>{} << QList<qint64>{a, b} << "Connection::processMsg : [bad rpcAnswer format]";
    // The repeated id is passed over without a failure: one update, one acknowledgement.
    QTest::newRow("one message twice") << container({inner(a, 1, update()), inner(a, 1, update())}) << 1
                                       << QList<qint64>{a} << QList<qint64>{} << QString();
}

void HostileServerTest::incoming()
{
    QFETCH(QByteArray, body);
    QFETCH(int, updates);
    QFETCH(QList<qint64>, acked);
    QFETCH(QList<qint64>, notAcked);
    QFETCH(QString, failure);
    QSignalSpy acks(m_server.get(), &DevServer::acknowledged);
    QVERIFY(connectClient());
    // Starts after connecting, so only lines caused by the pushed body are searched.
    LogCapture log;
    m_server->pushMessage(streamOf(body), DevServer::Push());
    // The carrying message is acknowledged only when it is no container; here every body is one.
    const auto ackedIds = [&acks] {
        QList<qint64> ids;
        for (const QList<QVariant>& ack : std::as_const(acks)) {
            ids.append(ack.first().value<qint64>());
        }
        return ids;
    };
    if (!acked.isEmpty()) {
        // At least, not exactly: the spy was made before connecting and may also hold
        // acknowledgements of the start. The loops below check the ids one by one.
        QTRY_VERIFY_WITH_TIMEOUT(ackedIds().size() >= acked.size(), 5000);
    }
    if (!failure.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("CRITICAL", "net::conn", failure), 5000);
    }
    // Leaves time for acknowledgements and updates that must not come.
    QTest::qWait(300);
    QCOMPARE(m_events.count(Update), updates);
    for (const qint64 id : std::as_const(acked)) {
        QVERIFY2(ackedIds().count(id) == 1, qPrintable(QString::number(id, 16)));
    }
    for (const qint64 id : std::as_const(notAcked)) {
        QVERIFY2(!ackedIds().contains(id), qPrintable(QString::number(id, 16)));
    }
}

void HostileServerTest::newSessionNotice_data()
{
    QTest::addColumn<bool>("sameUniqueId");
    QTest::newRow("the same unique id") << true;
    QTest::newRow("another unique id") << false;
}

void HostileServerTest::newSessionNotice()
{
    QFETCH(bool, sameUniqueId);
    QVERIFY(connectClient());
    // Made after connecting, so the creation of the session at the start is not counted.
    QSignalSpy created(mainSession(), &cvd::net::Session::sessionCreated);
    // The id the client was given at the start. Repeating it describes the session the client
    // knows already; one more than it describes a new one.
    qint64 uniqueId = m_server->sessions().value(mainSession()->sessionId()).uniqueId;
    if (!sameUniqueId) {
        ++uniqueId;
    }
    tl::MT_newSessionCreated notice;
    notice.firstMsgId = serverId(9);
    notice.uniqueId = uniqueId;
    // The salt in use, so the notice differs from the known state at most in its unique id.
    notice.serverSalt = sessionSalt();
    m_server->pushMessage(streamOf(objectBytes(notice)), DevServer::Push());
    if (!sameUniqueId) {
        QTRY_COMPARE_WITH_TIMEOUT(created.size(), 1, 5000);
        return;
    }
    // The signal must stay away, which only a fixed wait can show.
    QTest::qWait(500);
    QCOMPARE(created.size(), 0);
}

void HostileServerTest::newSessionWithEarlierIds_data()
{
    QTest::addColumn<bool>("inContainer");
    QTest::newRow("notice alone") << false;
    QTest::newRow("notice first in a container") << true;
}

void HostileServerTest::newSessionWithEarlierIds()
{
    QFETCH(bool, inContainer);
    QVERIFY(connectClient());
    // Gives the client a message of the present time, against which the ids below are all old.
    m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create());
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 1, 5000);
    QSignalSpy created(mainSession(), &cvd::net::Session::sessionCreated);
    // A server started again with its clock 1000 s behind opens a new session: the ids of the
    // one before, all newer, must not judge the new one's.
    constexpr qint32 Shift = -1000;
    // Widened to 64 bits and shifted as unsigned, because the shift is negative. The result is
    // -1000 * 2^32: added to an id it takes 1000 s off and leaves the lower half as it was.
    const qint64 earlier = qint64(quint64(qint64(Shift)) << 32);
    tl::MT_newSessionCreated notice;
    // The lowest of the shifted ids used here, so the messages in the container, numbers 2 and 3,
    // lie after the start of the new session.
    notice.firstMsgId = serverId(1) + earlier;
    notice.uniqueId = m_server->sessions().value(mainSession()->sessionId()).uniqueId + 1;
    notice.serverSalt = sessionSalt();
    DevServer::Push push;
    push.idShiftSecs = Shift;
    if (inContainer) {
        // The container's own id is as old as those inside, and the notice comes before the
        // update: the client has to act on it before it judges the rest by age.
        m_server->pushMessage(streamOf(container({inner(serverId(2) + earlier, 1, objectBytes(notice)),
                                                  inner(serverId(3) + earlier, 3, update())})),
                              push);
    } else {
        m_server->pushMessage(streamOf(objectBytes(notice)), push);
        m_server->pushMessage(streamOf(update()), push);
    }
    QTRY_COMPARE_WITH_TIMEOUT(created.size(), 1, 5000);
    // The update from before the notice and the one after it, which would be dropped as too old if
    // the earlier ids still counted.
    QTRY_COMPARE_WITH_TIMEOUT(m_events.count(Update), 2, 5000);
}

void HostileServerTest::clientClockCorrected_data()
{
    QTest::addColumn<qint32>("shift");
    QTest::addColumn<qint32>("code");
    // An id made by a late clock is refused with 16, one made by an early clock with 17.
    QTest::newRow("client clock behind") << -1000 << 16;
    QTest::newRow("client clock ahead") << 1000 << 17;
}

void HostileServerTest::clientClockCorrected()
{
    QFETCH(qint32, shift);
    QFETCH(qint32, code);
    LogCapture log;
    QVERIFY(connectClient());
    // The acknowledgements of the start go out first, with the right time.
    QTest::qWait(300);
    // Moves only the client's clock; the ids of its next messages are made from it.
    cvd::Clock::instance().setServerTime(cvd::Clock::instance().serverNow() + shift);
    send(QStringLiteral("request"));
    // The server refuses the message id and names the code; the client takes the server's time
    // from the notice and sends the request again.
    QTRY_COMPARE_WITH_TIMEOUT(m_events, QStringList{QStringLiteral("request: result df55075d")}, 5000);
    // Two seconds are allowed for rounding and for the time the exchange took.
    QVERIFY(qAbs(cvd::Clock::instance().serverNow() - qint32(QDateTime::currentSecsSinceEpoch())) <= 2);
    QVERIFY(log.contains("ERROR", "net::conn",
                         QStringLiteral("badMsg msgId(0x%1) seqno(%2) errno(%3)")
                             .arg(QString::number(m_server->clientFaults().first().msgId, 16))
                             .arg(m_server->clientFaults().first().seqNo)
                             .arg(code)));
    // One code and no more: the request sent again must not have been refused a second time.
    m_expectedFaults = {code};
}

void HostileServerTest::initAnswerCorrectsTheClock_data()
{
    QTest::addColumn<qint32>("shift");
    QTest::newRow("client clock 200 s behind") << -200;
    QTest::newRow("client clock 20 s ahead") << 20;
}

void HostileServerTest::initAnswerCorrectsTheClock()
{
    QFETCH(qint32, shift);
    QVERIFY(connectClient());
    // A new session with the key the service keeps: no key exchange tells the time, and the
    // server takes message ids this far off, so the init answer is the only correction.
    m_service->stop(false);
    // Set while the service is stopped, so the first message of the new session already carries
    // the wrong time.
    cvd::Clock::instance().setServerTime(qint32(QDateTime::currentSecsSinceEpoch()) + shift);
    m_service->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), WaitMs);
    QVERIFY(qAbs(cvd::Clock::instance().serverNow() - qint32(QDateTime::currentSecsSinceEpoch())) <= 2);
}

void HostileServerTest::keyRefusal_data()
{
    QTest::addColumn<int>("refusal");
    QTest::addColumn<bool>("repeated");
    // The code as the client's log lines show it, which is not the same as the refusal's value in
    // the column before.
    QTest::addColumn<QString>("code");
    QTest::newRow("401 once") << int(DevServer::KeyRefusal::Unauthorized) << false << "401";
    QTest::newRow("401 on the fresh connection too")
        << int(DevServer::KeyRefusal::Unauthorized) << true << "401";
    QTest::newRow("-404 once") << int(DevServer::KeyRefusal::UnknownKey) << false << "-404";
    QTest::newRow("-404 on the fresh connection too")
        << int(DevServer::KeyRefusal::UnknownKey) << true << "-404";
    QTest::newRow("another key id once") << int(DevServer::KeyRefusal::ForeignKeyId) << false << "2";
    QTest::newRow("another key id on the fresh connection too")
        << int(DevServer::KeyRefusal::ForeignKeyId) << true << "2";
}

void HostileServerTest::keyRefusal()
{
    QFETCH(int, refusal);
    QFETCH(bool, repeated);
    QFETCH(QString, code);
    QSignalSpy inits(m_server.get(), &DevServer::initConnectionReceived);
    LogCapture log;
    QVERIFY(connectClient());
    // Kept to show that the client goes on with this very key and does not agree a new one
    // unnoticed.
    const quint64 keyId = m_service->authKey()->id();
    if (repeated) {
        // Set before the refusal below, so that the fresh connection is refused as well;
        // sendRefusal() alone reaches only the connection open now.
        m_server->script().keyRefusal = DevServer::KeyRefusal(refusal);
    }
    m_server->sendRefusal(DevServer::KeyRefusal(refusal));
    const QString first = QStringLiteral("key refused (%1), asking again on a fresh connection").arg(code);
    QTRY_VERIFY_WITH_TIMEOUT(log.contains("WARN", "net::conn", first), 5000);
    if (!repeated) {
        // One unauthenticated packet logs nobody out: the fresh connection goes on with the key.
        QTRY_COMPARE_WITH_TIMEOUT(inits.size(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), 5000);
        QCOMPARE(m_platform.authErrors, 0);
        QCOMPARE(m_service->authKey()->id(), keyId);
        // The answers on the fresh connection proved the key: a later single refusal is again
        // only asked about.
        log.clear();
        m_server->sendRefusal(DevServer::KeyRefusal(refusal));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("WARN", "net::conn", first), 5000);
        // One for the start and one after each of the two refusals.
        QTRY_COMPARE_WITH_TIMEOUT(inits.size(), 3, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), 5000);
        QCOMPARE(m_platform.authErrors, 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_platform.authErrors, 1, 5000);
    QVERIFY(log.contains(
        "ERROR", "net::conn",
        QStringLiteral("key refused again on a fresh connection (%1): the key is not valid")
            .arg(refusal == int(DevServer::KeyRefusal::ForeignKeyId) ? QStringLiteral("2") : code)));
    // No handler is set here, so nobody starts the service again and it stays disconnected.
    QCOMPARE(m_service->state(), qint32(NetworkService::Disconnected));
}

void HostileServerTest::keyRefusalOnAnotherEndpoint()
{
    // A server that knows no key refuses every key with -404.
    DevServer other;
    QVERIFY(other.listen());
    // Replaces the deployment init() installed; the order of the ports makes m_server the first
    // endpoint, which is checked after connecting.
    QVERIFY(m_deployment->install(*m_server, {m_server->port(), other.port()}));
    LogCapture log;
    QVERIFY(connectClient());
    QCOMPARE(m_service->currentEndpoint().port(), m_server->port());
    // The first endpoint refuses the key once and takes no new connection, so the fresh connection
    // goes to the other one: its first refusal is a first one again, only its second counts.
    m_server->stopListening();
    m_server->sendRefusal(DevServer::KeyRefusal::UnknownKey);
    QTRY_COMPARE_WITH_TIMEOUT(m_platform.authErrors, 1, WaitMs);
    // One warning for each endpoint: m_server's refusal and the other server's first. The other
    // server's second refusal reports the authorization error instead, so refusals by different
    // endpoints do not add up.
    QCOMPARE(log.count("WARN", "net::conn",
                       QStringLiteral("key refused (-404), asking again on a fresh connection")),
             2);
    QCOMPARE(m_service->currentEndpoint().port(), other.port());
}

void HostileServerTest::keyLosingRestart()
{
    // The order matters: the service is stopped before its key is taken away, and without a key
    // the new start has to agree one.
    m_platform.onAuthError = [this] {
        m_service->stop(false);
        m_service->setAuthKey({});
        m_service->start();
    };
    QSignalSpy agreed(m_server.get(), &DevServer::keyAgreed);
    QVERIFY(connectClient());
    // Shortens the delays between attempts, so that the refusals and the new start fit into
    // WaitMs.
    m_service->setReconnectDelayUnit(10);
    const quint64 oldKey = m_service->authKey()->id();
    const quint16 port = m_server->port();
    m_server->stop();
    // Stopping alone keeps the keys, as serverDownForMinutes() relies on; this makes the client's
    // key unknown. The server comes back on the same port, where the client looks for it.
    m_server->forgetState();
    QVERIFY(m_server->listen(port));
    // The key the server forgot is refused on two connections; the one path of an invalid key
    // follows, and a new key is agreed.
    QTRY_COMPARE_WITH_TIMEOUT(agreed.size(), 2, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), WaitMs);
    QCOMPARE(m_platform.authErrors, 1);
    QVERIFY(m_service->authKey()->id() != oldKey);
    QCOMPARE(m_service->authKey()->id(), agreed.last().first().value<quint64>());
}

void HostileServerTest::serverDownForMinutes()
{
    QSignalSpy agreed(m_server.get(), &DevServer::keyAgreed);
    QVERIFY(connectClient());
    // One second of the delays lasts 20 ms here.
    m_service->setReconnectDelayUnit(20);
    LogCapture log;
    const quint16 port = m_server->port();
    m_server->stop();
    const auto delays = [&log] {
        QStringList seen;
        for (const QString& line : log.lines()) {
            const qsizetype at = line.indexOf(QStringLiteral("reconnect in "));
            if (at >= 0) {
                // 13 is the length of "reconnect in ", so only the delay is left; trimming takes
                // off the end of the line.
                seen.append(line.mid(at + 13).trimmed());
            }
        }
        return seen;
    };
    // Every endpoint switch used up, the service goes on at the growing delays.
    QTRY_VERIFY_WITH_TIMEOUT(delays().size() >= 5, WaitMs);
    // Only the first five are compared, since more attempts may have been logged by then.
    QCOMPARE(delays().mid(0, 5), (QStringList{"5 s", "10 s", "15 s", "30 s", "60 s"}));
    QVERIFY(m_service->state() != NetworkService::Connected);
    QVERIFY(m_server->listen(port));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), WaitMs);
    // Still the key of the start: a server that is merely away gives no reason to agree a new one
    // or to report an authorization error.
    QCOMPARE(agreed.size(), 1);
    QCOMPARE(m_platform.authErrors, 0);
}

// The tests need an event loop but no GUI, so a core application is enough. The moc output is
// included below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(HostileServerTest)
#include "tst_hostileserver.moc"
