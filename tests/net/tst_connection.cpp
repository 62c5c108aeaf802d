/*
 * Runs the real client network stack against a loopback back end and checks the key exchange,
 * reconnects, request delivery and resending. init() gives each test short timings, a fresh
 * DevServer and a deployment that points the client at it; the test then adjusts the server's
 * script or handlers and calls connectClient(), or makeService() and start() when no connection is
 * expected. Results come back as lines in m_events, states in m_recorder, signals of the server
 * and captured log lines. cleanup() takes the client down before the server and fails the test if
 * the server noted an invalid message id or sequence number.
 */
#include "clientfixture.h"
#include "recordingcallback.h"
#include "testobject.h"
#include "tests/support/logcapture.h"

#include "devserver/devserver.h"
#include "net/connectionimpl.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "net/session.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

using cvd::NetworkService;
using cvd::devserver::DevServer;
using cvd::net::ConnectionImpl;
using cvd::net::NetworkServiceImpl;

namespace {

// An upper bound for waiting, not a delay: the waits end as soon as the state is reached.
constexpr int ConnectWaitMs = 15000;

quint32 accountStateRequestId()
{
    return tl::updates::TLPGetAccountState::TypeId;
}

DevServer::Reply accountState()
{
    // RecordingCallback writes down the first unit of this object, its constructor id, which is
    // why the tests expect "result df55075d".
    return DevServer::Reply::result(tl::Ptr<tl::updates::TL_accountState>::create());
}

// The loopback back end on a thread of its own: the client's GUI thread can be kept busy while the
// server goes on.
class ServerThread
{
public:
    // The server is created through run(), so it and its sockets belong to the server's thread.
    // The call blocks, so m_server and m_listening are set before the constructor returns.
    ServerThread()
        : m_anchor(new QObject)
    {
        m_anchor->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_anchor, &QObject::deleteLater);
        m_thread.start();
        run([this] {
            m_server = std::make_unique<DevServer>();
            m_listening = m_server->listen();
        });
    }

    ~ServerThread()
    {
        // The server has to be destroyed on its own thread, and that needs the event loop, so it
        // happens before quit(). The anchor follows by deleteLater once the thread has finished.
        run([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Runs the work on the server's thread and waits for it.
    void run(const std::function<void()>& work)
    {
        // The blocking connection lets the work capture the caller's locals by reference. It must
        // not be used from the server's own thread, which would then wait for itself.
        QMetaObject::invokeMethod(m_anchor, work, Qt::BlockingQueuedConnection);
    }

    bool isListening() const { return m_listening; }
    // Used on the server's thread only, through run() and the handlers.
    DevServer* server() const { return m_server.get(); }

private:
    QThread m_thread;
    // Has no parent, as an object with a parent cannot be moved to another thread. Calls invoked
    // on it run on the thread it was moved to.
    QObject* m_anchor;
    std::unique_ptr<DevServer> m_server;
    bool m_listening = false;
};

// Looks for the fragment in the whole captured line, regardless of level and category, unlike
// log.contains(), which is given both.
bool hasLine(const LogCapture& log, const QString& fragment)
{
    for (const QString& line : log.lines()) {
        if (line.contains(fragment)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Except where a test uses ServerThread or starts a process, client and server share this thread,
// so neither handles events while a test function is running code of its own. Several tests rely
// on that to make steps happen at once.
class ConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void agreesKeyAndInitialises();
    void keyExchange_data();
    void keyExchange();
    void requestGetsAnswerAndUpdateIsPushed();
    void fileSessionUsesTheAgreedKey();
    void ping_data();
    void ping();
    void timeouts_data();
    void timeouts();
    void dropAfterConnecting_data();
    void dropAfterConnecting();
    void movesToNextEndpoint_data();
    void movesToNextEndpoint();
    void requestLimitPausesSending();
    void floodErrorPausesAndIsDelivered();
    void protocolErrors_data();
    void protocolErrors();
    void badMessageNotice_data();
    void badMessageNotice();
    void answerWhileWaitingForResend();
    void lateAnswerOfCancelledRequest();
    void acknowledgedRequestIsNotResent_data();
    void acknowledgedRequestIsNotResent();
    void newSessionsAnswerTheirFirstRequestsOnce();
    void aNewRemoteSessionGetsWhatItDidNotSee();
    void newRemoteSessionsKeepTheSendingsCount();
    void serverStartedByHand();

private:
    void makeService();
    bool connectClient();
    // Session 0 carries ordinary requests; the server sees it as the rpc type, in contrast to the
    // file session 10.
    cvd::net::Session* mainSession() { return m_service->session(0); }

    // Handed to the network setup by address once for the whole run, so it has to outlive every
    // service. init() sets its counters back to zero.
    TestPlatform m_platform;
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DeploymentOverride> m_deployment;
    std::unique_ptr<NetworkServiceImpl> m_service;
    std::unique_ptr<StateRecorder> m_recorder;
    // The callbacks keep a pointer to this list and append in order of arrival; the label in front
    // of each line tells whose event it was.
    QStringList m_events;
};

void ConnectionTest::initTestCase()
{
    QVERIFY(cvd::net::initializeNetwork(&m_platform));
}

void ConnectionTest::cleanupTestCase()
{
    cvd::net::cleanupNetwork();
}

void ConnectionTest::init()
{
    // The timings are static and outlast a service. Setting them here undoes what the previous
    // test changed, and a test that needs others sets them afterwards, before it connects.
    ConnectionImpl::setTimings(shortTimings());
    m_events.clear();
    m_platform.authErrors = 0;
    m_platform.unsupportedLayers = 0;
    m_server = std::make_unique<DevServer>();
    QVERIFY(m_server->listen());
    m_deployment = std::make_unique<DeploymentOverride>();
    QVERIFY(m_deployment->install(*m_server));
}

void ConnectionTest::cleanup()
{
    // Copied out first, as the list goes away with the server.
    const QList<DevServer::ClientFault> faults =
        m_server ? m_server->clientFaults() : QList<DevServer::ClientFault>();
    // Torn down before anything is checked: a failed check leaves nothing to the next test.
    m_recorder.reset();
    // The recorder was built on the service and has gone before it. The client then goes before
    // the server, so no reconnect starts against a server that is being destroyed.
    m_service.reset();
    m_server.reset();
    m_deployment.reset();
    // Whatever the server did, the client's message ids and sequence numbers stayed valid.
    for (const DevServer::ClientFault& fault : faults) {
        QFAIL(qPrintable(QStringLiteral("client fault %1 in msgId 0x%2 seqNo %3")
                             .arg(fault.code)
                             .arg(QString::number(fault.msgId, 16))
                             .arg(fault.seqNo)));
    }
}

void ConnectionTest::makeService()
{
    // Creates the service without starting it. The recorder is attached before start(), so the
    // first Connecting state is not missed, and the global callback receives pushed updates that
    // belong to no request.
    m_service = std::make_unique<NetworkServiceImpl>();
    m_recorder = std::make_unique<StateRecorder>(m_service.get());
    m_service->setGlobalCallback(
        QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("update")));
}

bool ConnectionTest::connectClient()
{
    makeService();
    m_service->start();
    // Gives false when the time runs out, so callers wrap it in QVERIFY. Events are processed
    // during the wait, which lets the server on this thread answer.
    return QTest::qWaitFor([this] { return m_service->state() == NetworkService::Connected; }, ConnectWaitMs);
}

void ConnectionTest::agreesKeyAndInitialises()
{
    // The spies are attached before the client starts, because the signals come while
    // connectClient() is waiting.
    QSignalSpy agreed(m_server.get(), &DevServer::keyAgreed);
    QSignalSpy inits(m_server.get(), &DevServer::initConnectionReceived);
    QSignalSpy saltRejections(m_server.get(), &DevServer::saltRejected);
    QVERIFY(connectClient());

    QCOMPARE(agreed.size(), 1);
    const quint64 keyId = agreed.first().first().value<quint64>();
    const cvd::base::AuthKeyPtr key = m_service->authKey();
    QVERIFY(key);
    QCOMPARE(key->id(), keyId);
    // Equal ids alone would not show that both sides derived the same key, so the key bytes are
    // compared too.
    QCOMPARE(m_server->keys().value(keyId), key->key());
    QCOMPARE(m_recorder->keys.size(), 1);
    QCOMPARE(m_recorder->keys.first()->id(), keyId);

    // The first init connection carries the session's own random salt and is refused; the client
    // takes the server's salt and sends it again.
    QCOMPARE(saltRejections.size(), 1);
    QCOMPARE(inits.size(), 1);
    QCOMPARE(inits.first().at(0).value<qint64>(), mainSession()->sessionId());
    QCOMPARE(inits.first().at(1).value<qint32>(), NetworkServiceImpl::Layer);
    // The salt refusal is settled inside the connection: a reconnect would have added a second
    // Connecting.
    QCOMPARE(m_recorder->states, (QList<qint32>{NetworkService::Connecting, NetworkService::Connected}));
}

void ConnectionTest::keyExchange_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("text");

    // Two requests to retry are followed and the exchange still succeeds; a third ends it, as the
    // next row shows.
    QTest::newRow("two retries") << 0 << true << QString() << QString();
    QTest::newRow("third retry") << 1 << false << "ERROR"
                                 << "DH exchange, too many retries";
    QTest::newRow("generation failed") << 2 << false << "ERROR"
                                       << "DH exchange failed";
    QTest::newRow("parameters refused") << 3 << false << "ERROR"
                                        << "AuthImpl::processServerDH bad serverDHParams";
    QTest::newRow("fingerprint missing") << 4 << false << "ERROR"
                                         << "unable to find public key fingerprint";
    QTest::newRow("answer of another type") << 5 << false << "CRITICAL"
                                            << "MTResPQ::create : [bad type id : 0xe86aa18d]";
}

void ConnectionTest::keyExchange()
{
    QFETCH(int, change);
    QFETCH(bool, connects);
    QFETCH(QString, level);
    QFETCH(QString, text);

    // The script is filled in before start(), as the exchange begins with the first connection.
    DevServer::Script& script = m_server->script();
    switch (change) {
    case 0:
        script.dhGenRetries = 2;
        break;
    case 1:
        script.dhGenRetries = 3;
        break;
    case 2:
        script.dhGenFail = true;
        break;
    case 3:
        script.serverDHParamsFail = true;
        break;
    case 4:
        script.listFingerprint = false;
        break;
    default:
        script.wrongResPQ = true;
        break;
    }
    LogCapture log(1);
    makeService();
    m_service->start();
    if (connects) {
        QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), ConnectWaitMs);
        QVERIFY(m_service->authKey() && m_service->authKey()->id() != 0);
        return;
    }
    // The client has to give up by itself. The log line then tells which stage failed, since all
    // the failing rows end in the same state.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Disconnected), ConnectWaitMs);
    QVERIFY2(log.contains(level.toLatin1().constData(), "net::conn", text),
             qPrintable(log.lines().join(QString())));
    // A failed exchange is a connection error: the account is left alone and the reconnect
    // back-off applies.
    QCoreApplication::processEvents();
    QCOMPARE(m_platform.authErrors, 0);
    // A failed exchange must not leave a usable key: either there is none or its id is still 0.
    QVERIFY(!m_service->authKey() || m_service->authKey()->id() == 0);
    QCOMPARE(m_service->reconnectDelay(), 5);
}

void ConnectionTest::requestGetsAnswerAndUpdateIsPushed()
{
    m_server->setHandler(accountStateRequestId(), [](const DevServer::Call&) { return accountState(); });
    // Attached before connecting, so it also counts acknowledgements sent during the
    // initialisation; two is therefore a lower bound.
    QSignalSpy acks(m_server.get(), &DevServer::acknowledged);
    QVERIFY(connectClient());

    // The last two arguments are the time in ms after which an unanswered request is due again and
    // the number of sendings allowed.
    mainSession()->sendRequest(
        tl::Ptr<tl::updates::TLPGetAccountState>::create(),
        QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("request")), 5000, 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_events, QStringList{QStringLiteral("request: result df55075d")}, 5000);

    // Same type as the answer before, so only the label "update" shows that it went to the global
    // callback.
    m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create());
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 2, 5000);
    QCOMPARE(m_events.last(), QStringLiteral("update: result df55075d"));
    // The answer and the update are acknowledged by their message ids.
    QTRY_VERIFY_WITH_TIMEOUT(acks.size() >= 2, 5000);
}

void ConnectionTest::fileSessionUsesTheAgreedKey()
{
    m_server->setHandler(accountStateRequestId(), [](const DevServer::Call&) { return accountState(); });
    QSignalSpy agreed(m_server.get(), &DevServer::keyAgreed);
    QVERIFY(connectClient());
    // The file session opens its own connection on first use.
    cvd::net::Session* file = m_service->session(10);
    file->sendRequest(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                      QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("file")), 5000, 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_events, QStringList{QStringLiteral("file: result df55075d")}, 5000);

    // Still one agreement after two connections: the file session took over the existing key,
    // which the server confirms by the key id it noted for that session.
    QCOMPARE(agreed.size(), 1);
    const QHash<qint64, DevServer::SessionInfo> sessions = m_server->sessions();
    QCOMPARE(sessions.value(mainSession()->sessionId()).sessionType, tl::TL_sessionTypeRpc::TypeId);
    QCOMPARE(sessions.value(file->sessionId()).sessionType, tl::TL_sessionTypeFile::TypeId);
    QCOMPARE(sessions.value(file->sessionId()).keyId, m_service->authKey()->id());
    QCOMPARE(m_service->state(), qint32(NetworkService::Connected));
}

void ConnectionTest::ping_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("answered") << true;
    QTest::newRow("missing pong") << false;
}

void ConnectionTest::ping()
{
    QFETCH(bool, answered);
    // Starts from the short timings and changes the ping interval, so the other limits stay short.
    // It has to be set before connecting.
    ConnectionImpl::Timings timings = shortTimings();
    timings.pingMs = 250;
    // No fresh reconnect budget: the aborted connection stays down.
    timings.freshBudgetAfterMs = 60000;
    ConnectionImpl::setTimings(timings);
    m_server->script().answerPings = answered;
    QSignalSpy pings(m_server.get(), &DevServer::pingReceived);
    LogCapture log;
    QVERIFY(connectClient());

    if (answered) {
        // At 250 ms apart, four pings span about a second, and from the second on each shows that
        // the pong before it was accepted.
        QTRY_VERIFY_WITH_TIMEOUT(pings.size() >= 4, 5000);
        QCOMPARE(m_service->state(), qint32(NetworkService::Connected));
        // Ping ids count from 1 on each connection.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(pings.at(i).first().value<qint64>(), qint64(i + 1));
        }
        QVERIFY(!hasLine(log, QStringLiteral("-- timeout (ping)")));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Disconnected), 5000);
    QVERIFY(hasLine(log, QStringLiteral(" -- timeout (ping)\n")));
    // No second ping goes out while the first is unanswered, and none follows from a reconnect.
    QCOMPARE(pings.size(), 1);
}

void ConnectionTest::timeouts_data()
{
    QTest::addColumn<bool>("silentServer");
    QTest::addColumn<QString>("text");
    QTest::newRow("connect") << true << "socket connect timeout";
    QTest::newRow("init connection") << false << " -- timeout (init connection)";
}

void ConnectionTest::timeouts()
{
    QFETCH(bool, silentServer);
    QFETCH(QString, text);
    // A listener that takes the connection and never answers: the key exchange never ends.
    QTcpServer silent;
    if (silentServer) {
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        // Replaces the endpoint list from init(): the client is given the silent port alone. The
        // text expected for this row shows that the connect timer also covers the key exchange.
        QVERIFY(m_deployment->install(*m_server, {silent.serverPort()}));
    } else {
        // Here the key is agreed as usual, and only the answer to the init connection is missing.
        m_server->script().answerInit = false;
    }
    LogCapture log;
    makeService();
    m_service->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Disconnected), ConnectWaitMs);
    QVERIFY2(hasLine(log, text), qPrintable(log.lines().join(QString())));
}

void ConnectionTest::dropAfterConnecting_data()
{
    QTest::addColumn<int>("upForMs");
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("dropped at once") << 0 << false;
    // Has to be longer than the freshBudgetAfterMs of shortTimings(), or the connection would not
    // have earned new attempts.
    QTest::newRow("dropped after the budget time") << 500 << true;
}

void ConnectionTest::dropAfterConnecting()
{
    QFETCH(int, upForMs);
    QFETCH(bool, reconnects);
    // Both spies count from the first connection on, so a reconnect shows as a second init and a
    // new exchange as a second agreement.
    QSignalSpy agreed(m_server.get(), &DevServer::keyAgreed);
    QSignalSpy inits(m_server.get(), &DevServer::initConnectionReceived);
    QVERIFY(connectClient());
    QTest::qWait(upForMs);
    m_server->closeConnections();

    if (!reconnects) {
        QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Disconnected), 5000);
        // No second init connection: a drop right after connecting uses up the endpoint and is not
        // retried.
        QCOMPARE(inits.size(), 1);
        return;
    }
    // A connection that stayed up earns reconnect attempts on the same endpoint, with the key it has.
    QTRY_COMPARE_WITH_TIMEOUT(inits.size(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), 5000);
    // The key survives the reconnect, so the exchange is not repeated.
    QCOMPARE(agreed.size(), 1);
    QCOMPARE(m_recorder->states, (QList<qint32>{NetworkService::Connecting, NetworkService::Connected,
                                                NetworkService::Connecting, NetworkService::Connected}));
}

void ConnectionTest::movesToNextEndpoint_data()
{
    QTest::addColumn<bool>("silentFirst");
    QTest::newRow("first refuses") << false;
    QTest::newRow("first never answers") << true;
}

void ConnectionTest::movesToNextEndpoint()
{
    QFETCH(bool, silentFirst);
    QTcpServer silent;
    qint32 first = 0;
    if (silentFirst) {
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        first = silent.serverPort();
    } else {
        first = closedPort();
        // A refused connect moves on at once, long before the connect timer would.
        ConnectionImpl::Timings timings = shortTimings();
        // That is 150000 ms, ten times what connectClient() waits. If the refusal did not move the
        // client on, the test would fail before the timer could help.
        timings.connectMs = 10 * ConnectWaitMs;
        ConnectionImpl::setTimings(timings);
    }
    // The order counts: the unusable endpoint comes first and the real server second.
    QVERIFY(m_deployment->install(*m_server, {first, m_server->port()}));
    LogCapture log(1);
    QVERIFY(connectClient());
    // Both attempts have to be in the log, or the test would also pass for a client that went
    // straight to the second endpoint.
    QVERIFY(hasLine(log, QStringLiteral("connecting to 127.0.0.1:%1 (0)").arg(first)));
    QVERIFY(hasLine(log, QStringLiteral("connecting to 127.0.0.1:%1 (0)").arg(m_server->port())));
}

void ConnectionTest::requestLimitPausesSending()
{
    QList<DevServer::Call> calls;
    m_server->setHandler(accountStateRequestId(), [&calls](const DevServer::Call& call) {
        calls.append(call);
        // Silence keeps each request in flight, and the 60 second limit below keeps any from being
        // sent again, so calls.size() is the number of different requests.
        return DevServer::Reply::silence();
    });
    LogCapture log;
    QVERIFY(connectClient());
    for (int i = 0; i < 25; ++i) {
        mainSession()->sendRequest(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                                   QSharedPointer<RecordingCallback>::create(&m_events), 60000, 3);
    }
    QTRY_COMPARE_WITH_TIMEOUT(calls.size(), ConnectionImpl::MaxRequestsInFlight, 5000);
    // The count must stay put for a while: reaching the limit once does not show that sending has
    // stopped.
    QTest::qWait(600);
    QCOMPARE(calls.size(), ConnectionImpl::MaxRequestsInFlight);
    QVERIFY(log.contains("INFO", "net::conn", QStringLiteral("simultaneous requests limit reached")));

    // Answers free places; once the pause is over the rest goes out.
    for (int i = 0; i < 5; ++i) {
        m_server->reply(calls.at(i), accountState());
    }
    QTRY_COMPARE_WITH_TIMEOUT(calls.size(), 25, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 5, 5000);
}

void ConnectionTest::floodErrorPausesAndIsDelivered()
{
    QList<qint64> receivedAt;
    QElapsedTimer clock;
    clock.start();
    m_server->setHandler(accountStateRequestId(), [&](const DevServer::Call&) {
        receivedAt.append(clock.elapsed());
        // Only the first call is refused. Arrival times are taken on the server side, which leaves
        // out any delay in delivering the answers.
        if (receivedAt.size() == 1) {
            return DevServer::Reply::error(tl::Ptr<tl::TL_errorBadRequestFloodWait20>::create());
        }
        return accountState();
    });
    LogCapture log(1);
    QVERIFY(connectClient());
    mainSession()->sendRequest(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                               QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("first")),
                               5000, 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 1, 5000);
    // The error reaches the callback of its request instead of being retried in secret.
    QVERIFY2(m_events.first().startsWith(QStringLiteral("first: error ")), qPrintable(m_events.first()));
    QVERIFY(log.contains("ERROR", "net::conn", QStringLiteral("flood detected")));

    mainSession()->sendRequest(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                               QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("second")),
                               5000, 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 2, 5000);
    QCOMPARE(m_events.last(), QStringLiteral("second: result df55075d"));
    // Two arrivals for two requests: the refused one was not sent again after the pause.
    QCOMPARE(receivedAt.size(), 2);
    // The second request waited for the pause (1200 ms here) to end.
    QVERIFY2(receivedAt.at(1) - receivedAt.at(0) >= 1000,
             qPrintable(QString::number(receivedAt.at(1) - receivedAt.at(0))));
}

void ConnectionTest::protocolErrors_data()
{
    QTest::addColumn<bool>("byInit");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("authErrors");
    QTest::addColumn<int>("unsupportedLayers");
    QTest::addColumn<int>("state");

    // Only 433 stops the service for good. With 401 the platform hears of an authorisation error
    // and the state is Disconnected, while 500 changes the state without telling the platform.
    QTest::newRow("401") << false << 401 << 1 << 0 << int(NetworkService::Disconnected);
    QTest::newRow("433") << false << 433 << 0 << 1 << int(NetworkService::Stopped);
    QTest::newRow("500") << false << 500 << 0 << 0 << int(NetworkService::Disconnected);
    QTest::newRow("init refused, unsupported layer") << true << 433 << 0 << 1 << int(NetworkService::Stopped);
}

void ConnectionTest::protocolErrors()
{
    QFETCH(bool, byInit);
    QFETCH(int, code);
    QFETCH(int, authErrors);
    QFETCH(int, unsupportedLayers);
    QFETCH(int, state);

    LogCapture log;
    if (byInit) {
        m_server->script().initError = tl::Ptr<tl::TL_errorUnsupportedLayer>::create();
        // connectClient() would wait in vain here, as a refused init connection does not reach
        // Connected.
        makeService();
        m_service->start();
    } else if (code == 401) {
        // A refusal of the key counts once a fresh connection hears it again.
        QVERIFY(connectClient());
        // Set after the first connection is up, so that connection still gets its key accepted and
        // the refusals start from here.
        m_server->script().keyRefusal = DevServer::KeyRefusal::Unauthorized;
    } else {
        QVERIFY(connectClient());
        m_server->sendProtocolError(code);
    }
    // The row for 500 expects a sum of 0 and passes this at once; the wait for the state below is
    // what holds it back. The single counters are compared after that, so a wrong one cannot hide
    // in the sum.
    QTRY_COMPARE_WITH_TIMEOUT(m_platform.authErrors + m_platform.unsupportedLayers,
                              authErrors + unsupportedLayers, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(state), 5000);
    QCOMPARE(m_platform.authErrors, authErrors);
    QCOMPARE(m_platform.unsupportedLayers, unsupportedLayers);
    QVERIFY(log.contains("ERROR", "net::conn",
                         QStringLiteral("handleProtocolError() error code (%1)").arg(code)));
}

void ConnectionTest::badMessageNotice_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("resent");
    // Both codes concern the message id, so sending the same request under a new id can help. Code
    // 32 does not lead to a resend.
    QTest::newRow("message id too low") << 16 << true;
    QTest::newRow("message id too high") << 17 << true;
    QTest::newRow("other code") << 32 << false;
}

void ConnectionTest::badMessageNotice()
{
    QFETCH(int, code);
    QFETCH(bool, resent);
    QSignalSpy requests(m_server.get(), &DevServer::requestReceived);
    m_server->setHandler(accountStateRequestId(), [](const DevServer::Call&) { return accountState(); });
    LogCapture log;
    QVERIFY(connectClient());
    // Asked for after connecting, so it applies to the test's own request. Clearing the spy then
    // drops what the connection setup recorded.
    m_server->rejectNext(accountStateRequestId(), code);
    requests.clear();
    mainSession()->sendRequest(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                               QSharedPointer<RecordingCallback>::create(&m_events), 5000, 3);
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(log, QStringLiteral("errno(%1)").arg(code)), 5000);
    if (!resent) {
        // Shorter than the request's 5000 ms, so a resend for lack of an answer cannot be mistaken
        // for one caused by the notice.
        QTest::qWait(500);
        QVERIFY(m_events.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_events, QStringList{QStringLiteral("result df55075d")}, 5000);
    QList<qint64> ids;
    // The first argument is the request's type and the second its message id; other request types
    // are left out of the count.
    for (const QList<QVariant>& request : std::as_const(requests)) {
        if (request.at(0).value<quint32>() == accountStateRequestId()) {
            ids.append(request.at(1).value<qint64>());
        }
    }
    // Sent again under a new message id.
    QCOMPARE(ids.size(), 2);
    // Message ids have to rise within a session, so the second sending must carry a higher one.
    QVERIFY(ids.at(1) > ids.at(0));
}

void ConnectionTest::answerWhileWaitingForResend()
{
    QList<DevServer::Call> calls;
    m_server->setHandler(accountStateRequestId(), [&calls](const DevServer::Call& call) {
        calls.append(call);
        // The first call is the slow request, left unanswered; the second is the one that triggers
        // the pause; later ones get silence. This only holds because the test waits for the first
        // call before it sends the second request.
        if (calls.size() == 2) {
            return DevServer::Reply::error(tl::Ptr<tl::TL_errorBadRequestFloodWait20>::create());
        }
        return DevServer::Reply::silence();
    });
    LogCapture log(1);
    QVERIFY(connectClient());
    mainSession()->sendRequest(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                               QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("slow")),
                               300, 3);
    QTRY_COMPARE_WITH_TIMEOUT(calls.size(), 1, 5000);
    // A flood error pauses sending, so the unanswered request waits in the resend queue.
    mainSession()->sendRequest(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                               QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("flood")),
                               5000, 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 1, 5000);
    cvd::net::SessionData& data = mainSession()->data();
    // After 300 ms the slow request is due again, but the pause keeps it queued. The queue is read
    // under its lock on each try, and the lock is dropped before events are processed again.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&data] {
            QReadLocker locker(&data.resendLock);
            return !data.resendRequests.isEmpty();
        }(),
        5000);
    // Answers the first sending while the second has not gone out. The result must still find its
    // request by the old message id.
    m_server->reply(calls.first(), accountState());
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 2, 5000);
    QCOMPARE(m_events.last(), QStringLiteral("slow: result df55075d"));
    QVERIFY(!hasLine(log, QStringLiteral("unknown rpc result")));
}

void ConnectionTest::lateAnswerOfCancelledRequest()
{
    QList<DevServer::Call> calls;
    m_server->setHandler(accountStateRequestId(), [&calls](const DevServer::Call& call) {
        calls.append(call);
        return DevServer::Reply::silence();
    });
    LogCapture log(1);
    QVERIFY(connectClient());
    // The returned id names the request for cancelling and has nothing to do with the message id
    // it is sent under.
    const qint64 requestId = mainSession()->sendRequest(
        tl::Ptr<tl::updates::TLPGetAccountState>::create(),
        QSharedPointer<RecordingCallback>::create(&m_events, QStringLiteral("cancelled")), 60000, 3);
    // Cancelled only once the server has the request; one still in the queue would need no record
    // of an answer to come.
    QTRY_COMPARE_WITH_TIMEOUT(calls.size(), 1, 5000);
    mainSession()->cancelRequest(requestId);
    cvd::net::SessionData& data = mainSession()->data();
    {
        // The session keeps a note of the cancelled request, so an answer that comes later can be
        // told from an unknown one.
        QReadLocker locker(&data.droppedRequestsLock);
        QCOMPARE(data.droppedRequests.size(), 1);
    }
    // The answer the server sends all the same ends the request's last trace without a word.
    m_server->reply(calls.first(), accountState());
    QTRY_VERIFY_WITH_TIMEOUT(!mainSession()->hasRequests(), 5000);
    // A cancelled request reports neither a result nor an error.
    QVERIFY(m_events.isEmpty());
    QVERIFY(!hasLine(log, QStringLiteral("unknown rpc result")));
}

void ConnectionTest::acknowledgedRequestIsNotResent_data()
{
    QTest::addColumn<bool>("acknowledged");
    QTest::newRow("acknowledged") << true;
    QTest::newRow("not acknowledged") << false;
}

void ConnectionTest::acknowledgedRequestIsNotResent()
{
    QFETCH(bool, acknowledged);
    // The server confirms receipt without answering. The client then knows that the request
    // arrived and must not repeat it when its time is up.
    m_server->script().acknowledgeUnanswered = acknowledged;
    int received = 0;
    m_server->setHandler(accountStateRequestId(), [&received](const DevServer::Call&) {
        ++received;
        return DevServer::Reply::silence();
    });
    QVERIFY(connectClient());
    mainSession()->sendRequest(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                               QSharedPointer<RecordingCallback>::create(&m_events), 300, 3);
    QTRY_COMPARE_WITH_TIMEOUT(received, 1, 5000);
    // The session looks at its sent requests every 500 ms; 300 ms after the sending it is due again.
    if (acknowledged) {
        // Spans about three of the session's looks, all but the first possible one well past the
        // 300 ms, so a resend would have shown up.
        QTest::qWait(1500);
        QCOMPARE(received, 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(received, 2, 5000);
    }
}

void ConnectionTest::newSessionsAnswerTheirFirstRequestsOnce()
{
    // The four download sessions start at once while the GUI thread is busy: each hears of its new
    // remote session only after its first request went out in it.
    QMutex mutex;
    QList<DevServer::Call> calls;
    QSemaphore arrived;
    std::atomic<bool> holding = true;
    // After what its handler uses, so that it ends first.
    ServerThread server;
    QVERIFY(server.isListening());
    QByteArray deployment;
    server.run([&] {
        server.server()->setHandler(accountStateRequestId(), [&](const DevServer::Call& call) {
            QMutexLocker locker(&mutex);
            calls.append(call);
            // Decided before the test hears of the call, which ends the holding.
            const bool held = holding;
            // Released after the append, so four acquired permits mean that four calls are in the
            // list.
            arrived.release();
            return held ? DevServer::Reply::silence() : accountState();
        });
        deployment = server.server()->deploymentJson();
    });
    // Replaces the override from init(), so the client goes to the threaded server and the one in
    // m_server stays without clients.
    m_deployment = std::make_unique<DeploymentOverride>();
    QVERIFY(m_deployment->install(deployment));
    LogCapture log(1);
    QVERIFY(connectClient());
    const QList<qint32> sessions{20, 21, 22, 23};
    const auto askEach = [&] {
        for (const qint32 id : sessions) {
            m_service->session(id)->sendRequest(
                tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                QSharedPointer<RecordingCallback>::create(&m_events, QString::number(id)), 5000, 3);
        }
    };
    askEach();
    // Blocks this thread without running its event loop, so nothing the server sends is handled
    // here while the first requests go out.
    QVERIFY(arrived.tryAcquire(int(sessions.size()), ConnectWaitMs));
    holding = false;
    // Delivers what is already queued for objects on this thread before the held answers are sent,
    // so news of the new sessions comes ahead of the results.
    QCoreApplication::sendPostedEvents();
    const QList<DevServer::Call> held = calls;
    server.run([&] {
        // The held calls are answered one by one on the server's thread, as the server may be used
        // there only.
        for (const DevServer::Call& call : held) {
            server.server()->reply(call, accountState());
        }
    });
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 4, 5000);
    // A second request on each session: what the first ones brought has come by its answer.
    askEach();
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 8, 5000);

    // Declared after the server and so released before the server's destructor needs the thread to
    // finish its work.
    QMutexLocker locker(&mutex);
    QMap<qint64, int> perSession;
    for (const DevServer::Call& call : std::as_const(calls)) {
        ++perSession[call.sessionId];
    }
    QCOMPARE(perSession.size(), sessions.size());
    for (const qint32 id : sessions) {
        // One call per round gives two. A third would mean that a request was sent again because
        // its remote session was new.
        QCOMPARE(perSession.value(m_service->session(id)->sessionId()), 2);
    }
    QVERIFY2(!hasLine(log, QStringLiteral("unknown rpc result")), qPrintable(log.lines().join(QString())));
}

void ConnectionTest::aNewRemoteSessionGetsWhatItDidNotSee()
{
    // No ping goes out on its own: the first message of the new remote session is the container.
    ConnectionImpl::Timings timings = shortTimings();
    timings.pingMs = 600000;
    ConnectionImpl::setTimings(timings);
    constexpr quint32 Limit = ConnectionImpl::MaxRequestsInFlight;
    // Each request carries its label.
    QList<DevServer::Call> calls;
    // TestObject writes its id as unit 0 and its units after it, so the label is unit 1 of the
    // body.
    const auto labelOf = [](const DevServer::Call& call) { return quint32((*call.body)[1]); };
    // Counts sendings and not requests: one that was sent again counts twice.
    const auto arrivals = [&](quint32 label) {
        return std::count_if(calls.cbegin(), calls.cend(),
                             [&](const DevServer::Call& call) { return labelOf(call) == label; });
    };
    m_server->setHandler(TestObject().id, [&calls](const DevServer::Call& call) {
        calls.append(call);
        return DevServer::Reply::silence();
    });
    LogCapture log(1);
    QVERIFY(connectClient());
    const auto send = [this](quint32 label) {
        mainSession()->sendRequest(
            tl::Ptr<TestObject>::create(QList<quint32>{label}),
            QSharedPointer<RecordingCallback>::create(&m_events, QString::number(label)), 60000, 3);
    };
    for (quint32 label = 1; label <= Limit; ++label) {
        send(label);
    }
    // All places have to be taken before the next two are sent, or those would leave at once and
    // not share a container.
    QTRY_COMPARE_WITH_TIMEOUT(quint32(calls.size()), Limit, 5000);
    // Past the limit: these two wait for free places, then go out together in one container.
    const quint32 first = Limit + 1;
    const quint32 second = Limit + 2;
    send(first);
    send(second);
    QTRY_VERIFY_WITH_TIMEOUT(
        log.contains("INFO", "net::conn", QStringLiteral("simultaneous requests limit reached")), 5000);

    // All but two answered and the sessions lost at once: the container opens a new remote
    // session, which has not seen the two left.
    const QList<DevServer::Call> old = calls;
    // Skips the first two calls: Limit - 2 answers free the places that the two waiting requests
    // need, and two old requests stay open.
    for (const DevServer::Call& call : old.mid(2)) {
        m_server->reply(call, accountState());
    }
    // Called right after the replies, with no event handling in between, so the client cannot send
    // the container into the old session.
    m_server->forgetSessions();
    QTRY_VERIFY_WITH_TIMEOUT(arrivals(labelOf(old.at(0))) == 2 && arrivals(labelOf(old.at(1))) == 2, 5000);
    const qint64 firstMsgId = [this] {
        // Read under the lock that guards the session's identity. The lambda releases it before
        // the checks go on.
        QReadLocker locker(&mainSession()->data().identityLock);
        return mainSession()->data().firstMsgId;
    }();
    QList<DevServer::Call> unanswered{calls.cbegin() + old.size(), calls.cend()};
    // The two from the container and the second sendings of the two old ones.
    QCOMPARE(unanswered.size(), 4);
    for (const DevServer::Call& call : std::as_const(unanswered)) {
        const quint32 label = labelOf(call);
        // The container's items have ids before the container's, which the new session names.
        QCOMPARE(call.msgId < firstMsgId, label == first || label == second);
    }
    QCOMPARE(arrivals(first), 1);
    QCOMPARE(arrivals(second), 1);
    for (const DevServer::Call& call : std::as_const(unanswered)) {
        m_server->reply(call, accountState());
    }
    QTRY_COMPARE_WITH_TIMEOUT(quint32(m_events.size()), Limit + 2, 5000);
    // Each line starts with its request's label, so equal sizes mean that no request was reported
    // twice.
    QCOMPARE(QSet<QString>(m_events.cbegin(), m_events.cend()).size(), m_events.size());
    QVERIFY2(!hasLine(log, QStringLiteral("unknown rpc result")), qPrintable(log.lines().join(QString())));
}

void ConnectionTest::newRemoteSessionsKeepTheSendingsCount()
{
    // No ping goes out on its own: each new remote session opens with a request of the test.
    ConnectionImpl::Timings timings = shortTimings();
    timings.pingMs = 600000;
    ConnectionImpl::setTimings(timings);
    constexpr quint32 Unanswered = 1;
    // Passed as the sending limit; the 600000 ms beside it in send() rule out a resend by time, so
    // only a new remote session can cause one.
    constexpr int Sendings = 3;
    QList<DevServer::Call> calls;
    const auto labelOf = [](const DevServer::Call& call) { return quint32((*call.body)[1]); };
    const auto arrivals = [&](quint32 label) {
        return int(std::count_if(calls.cbegin(), calls.cend(),
                                 [&](const DevServer::Call& call) { return labelOf(call) == label; }));
    };
    m_server->setHandler(TestObject().id, [&](const DevServer::Call& call) {
        calls.append(call);
        // One request is left open for the whole test, while the others are answered and serve to
        // open each new session.
        return labelOf(call) == Unanswered ? DevServer::Reply::silence() : accountState();
    });
    QVERIFY(connectClient());
    const auto send = [this](quint32 label) {
        mainSession()->sendRequest(
            tl::Ptr<TestObject>::create(QList<quint32>{label}),
            QSharedPointer<RecordingCallback>::create(&m_events, QString::number(label)), 600000, Sendings);
    };
    const auto heard = [this](quint32 label) {
        // The colon in the pattern keeps label 1 from matching the lines of 10 and 11.
        return int(m_events.filter(QRegularExpression(QStringLiteral("^%1: ").arg(label))).size());
    };
    send(Unanswered);
    QTRY_COMPARE_WITH_TIMEOUT(arrivals(Unanswered), 1, 5000);

    // Ten times the server forgets its sessions, and the next request opens a new one, which has
    // not seen the unanswered request: it is sent again while it has sendings left, then fails.
    for (quint32 label = 2; label <= 11; ++label) {
        m_server->forgetSessions();
        send(label);
        QTRY_COMPARE_WITH_TIMEOUT(heard(label), 1, 5000);
        // Label 2 brings the second sending and label 3 the third; from label 4 to 11 the count
        // stays at 3, since a new session does not start it afresh.
        QTRY_COMPARE_WITH_TIMEOUT(arrivals(Unanswered), qMin(int(label), Sendings), 5000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(heard(Unanswered), 1, 5000);
    // Running out of sendings is reported to the callback as a timeout, although the request's own
    // time is far from over.
    QVERIFY(m_events.contains(QStringLiteral("%1: error Error::RequestTimeout").arg(Unanswered)));
    QCOMPARE(arrivals(Unanswered), Sendings);
    QVERIFY(!mainSession()->hasRequests());
}

void ConnectionTest::serverStartedByHand()
{
    // Provides a unique path for the deployment that the server process writes, and removes the
    // file at the end.
    QTemporaryFile written;
    QVERIFY(written.open());
    QProcess process;
    // Port 0 lets the system pick a free one, so the real port has to be read from what the
    // process prints.
    process.start(QStringLiteral(CVD_DEVSERVER), {QStringLiteral("--port"), QStringLiteral("0"),
                                                  QStringLiteral("--deployment"), written.fileName()});
    QVERIFY(process.waitForStarted());
    QByteArray output;
    // The output may come in pieces, so it is collected across the tries. The wait ends with the
    // message that the file is written, before which it must not be read.
    QTRY_VERIFY_WITH_TIMEOUT(
        (output += process.readAllStandardOutput()).contains("deployment override written"), 10000);
    const QRegularExpressionMatch address =
        QRegularExpression(QStringLiteral("devserver listening on 127\\.0\\.0\\.1:(\\d+)\n"))
            .match(QString::fromUtf8(output));
    QVERIFY2(address.hasMatch(), output.constData());

    // Read through the handle opened at the start, which is still at the beginning of the file.
    // Installing it replaces the override that points to m_server.
    QVERIFY(m_deployment->install(written.readAll()));
    QVERIFY(connectClient());
    // Shows that the client reached the separate process and not the server that init() started.
    QCOMPARE(m_service->currentEndpoint().port(), address.captured(1).toInt());
    // The client goes before the process ends, so the shutdown does not appear to it as a lost
    // connection. cleanup() resets the empty pointers again without effect.
    m_recorder.reset();
    m_service.reset();
    process.terminate();
    QVERIFY(process.waitForFinished());
}

QTEST_GUILESS_MAIN(ConnectionTest)
#include "tst_connection.moc"
