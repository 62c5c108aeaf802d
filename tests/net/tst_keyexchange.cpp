// OpenSSL's replaceable random method stands in for a failing generator.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "clientfixture.h"
#include "dhprimes.h"
#include "tests/support/logcapture.h"

#include "core/globalconfig.h"
#include "devserver/devserver.h"
#include "devserver/dhgroup.h"
#include "net/connectionimpl.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <openssl/rand.h>

#include <atomic>
#include <memory>

using cvd::NetworkService;
using cvd::devserver::DevServer;
using cvd::net::ConnectionImpl;
using cvd::net::NetworkServiceImpl;
using Fault = DevServer::ExchangeFault;

namespace {

// An upper limit in milliseconds; the waits end as soon as their condition holds.
constexpr int WaitMs = 15000;

// Gives the index of the first line holding the text, or -1. Callers compare indexes to prove an
// order of events, so they must rule out -1 for the earliest one, which would otherwise count as
// coming before everything.
qsizetype lineOf(const LogCapture& log, const QString& text)
{
    const QStringList& lines = log.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(text)) {
            return i;
        }
    }
    return -1;
}

// Random requests of one size made off the GUI thread (the client's connection thread) fail once
// `skip` of them have been served; the loopback server on the GUI thread is never refused.
struct FailingRandom
{
    // The test sets these from its own thread while bytes() reads them on the client's thread,
    // hence the atomics. A size of -1 equals no requested length and so switches the refusals off.
    static inline std::atomic<int> size{-1};
    static inline std::atomic<int> skip{0};
    static inline std::atomic<int> refused{0};
    // Written once in initTestCase(), before the network is initialized, and just read after that.
    static inline QThread* guiThread = nullptr;

    static int bytes(unsigned char* buffer, int length)
    {
        // The order of the conditions matters: skip is counted down for matching requests alone.
        // fetch_sub() returns the value before the subtraction, so with skip = 1 the first request
        // sees 1 and is served, the second sees 0 and is refused, and so are those after it.
        if (QThread::currentThread() != guiThread && length == size.load() && skip.fetch_sub(1) <= 0) {
            ++refused;
            return 0;
        }
        // Asks OpenSSL's own generator directly. RAND_bytes() would come back to this method while
        // it is installed and recurse without end.
        return EVP_RAND_generate(RAND_get0_public(nullptr), buffer, size_t(length), 0, 0, nullptr, 0);
    }
    // Reports the generator as seeded, so that a failure shows up in the request for bytes and not
    // in an earlier status check.
    static int status() { return 1; }

    static const RAND_METHOD* method()
    {
        // OpenSSL keeps the pointer and makes no copy, so the table has to be static. Its fields
        // are seed, bytes, cleanup, add, pseudorand and status; the same function serves both
        // kinds of request, and the null entries are optional.
        static const RAND_METHOD failing{nullptr, &FailingRandom::bytes, nullptr,
                                         nullptr, &FailingRandom::bytes, &FailingRandom::status};
        return &failing;
    }
};

} // namespace

// Runs a real client service against a loopback server in the same process. The network is set up
// once for the class, but each row gets its own server, deployment and service. A test changes the
// server's script or the deployment between init() and start(), then waits for the connection
// state and reads the captured log.
class KeyExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void hostileServer_data();
    void hostileServer();
    void otherSafeGroupIsAccepted();
    void theKeyWaitsForThePrimesProof_data();
    void theKeyWaitsForThePrimesProof();
    void fingerprintSetting_data();
    void fingerprintSetting();
    void randomFailure_data();
    void randomFailure();

private:
    void start();
    void expectRefused(const LogCapture& log, const QString& text);

    TestPlatform m_platform;
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DeploymentOverride> m_deployment;
    // Created by start() and not by init(), so it stays null until a test has finished its
    // preparations.
    std::unique_ptr<NetworkServiceImpl> m_service;
};

void KeyExchangeTest::initTestCase()
{
    // Has to be known before any client thread can ask for random bytes, since bytes() tells the
    // server's requests from the client's by this pointer.
    FailingRandom::guiThread = QThread::currentThread();
    QVERIFY(cvd::net::initializeNetwork(&m_platform));
}

void KeyExchangeTest::cleanupTestCase()
{
    cvd::net::cleanupNetwork();
}

void KeyExchangeTest::init()
{
    ConnectionImpl::setTimings(shortTimings());
    // The platform object outlives the rows, so its count is cleared here for expectRefused() to
    // compare with 0.
    m_platform.authErrors = 0;
    m_server = std::make_unique<DevServer>();
    QVERIFY(m_server->listen());
    m_deployment = std::make_unique<DeploymentOverride>();
    QVERIFY(m_deployment->install(*m_server));
}

void KeyExchangeTest::cleanup()
{
    // Null brings back OpenSSL's default method. This runs after a failed row too, so a failing
    // generator does not reach the next one.
    RAND_set_rand_method(nullptr);
    FailingRandom::size = -1;
    // The client goes first, while the server and the deployment it was started with still exist.
    m_service.reset();
    m_server.reset();
    m_deployment.reset();
}

// Kept apart from init() because the client begins its exchange from here on; a script, deployment
// or random method set later could miss it.
void KeyExchangeTest::start()
{
    m_service = std::make_unique<NetworkServiceImpl>();
    m_service->start();
}

// The exchange ends with its log line, no key is kept, the account is left alone and the
// reconnect back-off applies.
void KeyExchangeTest::expectRefused(const LogCapture& log, const QString& text)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Disconnected), WaitMs);
    QVERIFY2(log.contains("ERROR", "net::conn", text), qPrintable(log.lines().join(QString())));
    QVERIFY(log.contains("INFO", "net::conn", QStringLiteral("auth failed")));
    // Handles the events already queued for this thread, so that their effects are in place before
    // the key and the error count are read.
    QCoreApplication::processEvents();
    // No key object and a key with id 0 both count as having no key.
    QVERIFY(!m_service->authKey() || m_service->authKey()->id() == 0);
    QCOMPARE(m_platform.authErrors, 0);
    QCOMPARE(m_service->reconnectDelay(), 5);
}

void KeyExchangeTest::hostileServer_data()
{
    // The fault travels through the table as an int and is cast back in hostileServer(), which
    // spares the enum a metatype.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("retries");
    QTest::addColumn<QByteArray>("prime");
    QTest::addColumn<int>("g");
    QTest::addColumn<QByteArray>("gA");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fails");

    const QByteArray none;
    // The last two parameters default to a server that neither asks for a retry nor reports a
    // failure, so that just the rows about those answers name them.
    const auto row = [](const char* name, Fault fault, const QByteArray& prime, int g, const QByteArray& gA,
                        const char* text, int retries = 0, bool fails = false) {
        QTest::newRow(name) << int(fault) << retries << prime << g << gA << QString::fromLatin1(text)
                            << fails;
    };
    row("answer to another nonce", Fault::ResPQNonce, none, 0, none,
        "processInitDH() invalid client nonce received");
    row("answer under a key id", Fault::ResPQKeyId, none, 0, none,
        "AuthImpl::handleMsg() msg authkeyid should be 0");
    row("parameters for another nonce", Fault::ParamsNonce, none, 0, none, "bad client nonce");
    row("parameters with another server nonce", Fault::ParamsServerNonce, none, 0, none, "bad server nonce");
    row("inner data for another nonce", Fault::InnerNonce, none, 0, none,
        "bad client nonce in the DH inner data");
    row("inner data with another server nonce", Fault::InnerServerNonce, none, 0, none,
        "bad server nonce in the DH inner data");
    row("wrong hash of the inner data", Fault::InnerHash, none, 0, none, "decrypted sha1 != calculated sha1");
    row("result for another nonce", Fault::DhGenNonce, none, 0, none,
        "processResponseToClientDH() invalid data received");
    row("result with another server nonce", Fault::DhGenServerNonce, none, 0, none,
        "processResponseToClientDH() invalid data received");
    row("wrong new-nonce hash", Fault::DhGenNonceHash, none, 0, none,
        "processResponseToClientDH() bad new nonce hash");
    // Success, retry and failure are three different answers, each with a new-nonce hash of its
    // own. This row and the next make sure that the hash is checked in the other two as well, with
    // the same log text.
    row("wrong new-nonce hash of a retry", Fault::DhGenNonceHash, none, 0, none,
        "processResponseToClientDH() bad new nonce hash", 1);
    row("wrong new-nonce hash of a failure", Fault::DhGenNonceHash, none, 0, none,
        "processResponseToClientDH() bad new nonce hash", 0, true);

    const QByteArray group14 = cvd::devserver::DhGroup::prime();
    row("prime of 255 bytes", Fault::None, group14.mid(1), 0, none,
        "bad DH prime: not a 2048-bit safe prime");
    // Still 256 bytes long, but the first byte is zero, so the number is below 2^2040 and a check
    // of the length alone would let it pass.
    row("prime without its top bit", Fault::None, QByteArray(1, '\0') + group14.mid(1), 0, none,
        "bad DH prime: not a 2048-bit safe prime");
    // 1536 bits are 192 bytes. The next row offers the same group in a 256-byte field, so the size
    // of the number has to be judged and not that of the field.
    row("1536-bit safe prime", Fault::None, dhprimes::group5(192), 0, none,
        "bad DH prime: not a 2048-bit safe prime");
    row("1536-bit safe prime in 256 bytes", Fault::None, dhprimes::group5(256), 0, none,
        "bad DH prime: not a 2048-bit safe prime");
    // Two less than an odd prime is odd again, so a test for even numbers does not catch it.
    row("not a prime", Fault::None, dhprimes::offset(group14, -2), 0, none,
        "bad DH prime: not a 2048-bit safe prime");
    row("not a safe prime", Fault::None, dhprimes::unsafePrime(), 0, none,
        "bad DH prime: not a 2048-bit safe prime");
    row("generator 1", Fault::None, none, 1, none, "bad DH generator: 1");
    row("generator 8", Fault::None, none, 8, none, "bad DH generator: 8");
    // 7 lies between the refused 1 and 8, so it is the combination with this prime that is
    // refused. otherSafeGroupIsAccepted() takes the same prime with generator 3.
    row("generator without its residue", Fault::None, dhprimes::ffdhe2048(), 7, none, "bad DH generator: 7");
    row("g_a = 2", Fault::None, none, 0, QByteArray(1, '\2'), "bad DH value g_a: out of range");
    row("g_a just below the range", Fault::None, none, 0, dhprimes::offset(none, -1),
        "bad DH value g_a: out of range");
    // The upper limit depends on the prime, which is why it is computed from group14 here.
    row("g_a just above the range", Fault::None, none, 0, dhprimes::upperBound(group14, 1),
        "bad DH value g_a: out of range");
}

void KeyExchangeTest::hostileServer()
{
    QFETCH(int, fault);
    QFETCH(int, retries);
    QFETCH(QByteArray, prime);
    QFETCH(int, g);
    QFETCH(QByteArray, gA);
    QFETCH(QString, text);
    QFETCH(bool, fails);
    // The whole script is written before start(), and the log capture begins before it too, so
    // that the first lines of the exchange are not lost.
    DevServer::Script& script = m_server->script();
    script.exchangeFault = Fault(fault);
    script.dhGenFail = fails;
    script.dhGenRetries = retries;
    script.dhPrime = prime;
    script.dhGenerator = g;
    script.gA = gA;
    LogCapture log(1);
    start();
    expectRefused(log, text);
}

void KeyExchangeTest::otherSafeGroupIsAccepted()
{
    m_server->script().dhPrime = dhprimes::ffdhe2048();
    m_server->script().dhGenerator = 3;
    QSignalSpy agreed(m_server.get(), &DevServer::keyAgreed);
    start();
    QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), WaitMs);
    // One signal means that a single exchange was enough. The equal ids below show that both sides
    // arrived at the same key.
    QCOMPARE(agreed.size(), 1);
    QCOMPARE(m_service->authKey()->id(), agreed.first().first().value<quint64>());
}

// A prime this installation has not proven is proven beside the rest of the exchange: the client's
// half goes out before the proof has ended, and the key is taken only after the proof said yes.
void KeyExchangeTest::theKeyWaitsForThePrimesProof_data()
{
    QTest::addColumn<QByteArray>("prime");
    QTest::addColumn<int>("g");
    QTest::addColumn<bool>("safe");
    // Both rows get past the point where the client sends its half, so it is the proof that
    // decides between them.
    QTest::newRow("safe prime") << dhprimes::ffdhe2048() << 3 << true;
    // 4 is 2 squared and therefore a quadratic residue modulo any odd prime, which leaves the
    // prime itself as the reason for the refusal.
    QTest::newRow("half a product of two primes")
        << dhprimes::compositeHalfWithoutSmallFactors() << 4 << false;
}

void KeyExchangeTest::theKeyWaitsForThePrimesProof()
{
    QFETCH(QByteArray, prime);
    QFETCH(int, g);
    QFETCH(bool, safe);
    QTemporaryDir folder;
    // An empty folder holds no proof from an earlier run, so the prime has to be proven during
    // this exchange.
    cvd::config::setAppDataPath(folder.path());
    // Undoes the path on every way out, including the early return of a failed check. Being
    // declared after the folder, it runs before the folder is deleted.
    const auto cleared = qScopeGuard([] { cvd::config::setAppDataPath(QString()); });
    m_server->script().dhPrime = prime;
    m_server->script().dhGenerator = g;
    QSignalSpy agreed(m_server.get(), &DevServer::keyAgreed);
    LogCapture log(1);
    start();
    if (safe) {
        QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), WaitMs);
        QCOMPARE(agreed.size(), 1);
        QCOMPARE(m_service->authKey()->id(), agreed.first().first().value<quint64>());
        const qsizetype sent = lineOf(log, QStringLiteral("auth waitResponseToClientDH"));
        const qsizetype proven = lineOf(log, QStringLiteral("auth prime proven"));
        const qsizetype finished = lineOf(log, QStringLiteral("auth finished"));
        // Checking sent against -1 is enough: the other two must be greater than it, so a missing
        // line fails the chain as well.
        QVERIFY2(sent >= 0 && sent < proven && proven < finished, qPrintable(log.lines().join(QString())));
        const QString kept = folder.filePath(QStringLiteral("safeprimes"));
        const auto keptDigests = [&kept] {
            QFile file(kept);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // The file can appear after the connection is up, hence the wait. Its whole content is
        // compared, so it must hold exactly one 32-byte SHA-256 digest, that of this prime.
        QTRY_COMPARE_WITH_TIMEOUT(keptDigests(), QCryptographicHash::hash(prime, QCryptographicHash::Sha256),
                                  WaitMs);
        return;
    }
    expectRefused(log, QStringLiteral("bad DH prime: not a 2048-bit safe prime"));
    const qsizetype sent = lineOf(log, QStringLiteral("auth waitResponseToClientDH"));
    // The client's half went out first and the refusal came later. A missing refusal line gives -1
    // and fails the comparison.
    QVERIFY2(sent >= 0 && sent < lineOf(log, QStringLiteral("bad DH prime")),
             qPrintable(log.lines().join(QString())));
    // Lets the work in the global thread pool end first, so that a late write of the file cannot
    // slip in after the check below.
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("safeprimes"))));
}

void KeyExchangeTest::fingerprintSetting_data()
{
    QTest::addColumn<bool>("matches");
    QTest::newRow("the configured key's") << true;
    QTest::newRow("another key's") << false;
}

void KeyExchangeTest::fingerprintSetting()
{
    QFETCH(bool, matches);
    QJsonObject root = QJsonDocument::fromJson(m_server->deploymentJson()).object();
    // toObject() yields a separate value, so a change to the key reaches the JSON text only
    // through the insert into root further down.
    QJsonObject key = root.value(QStringLiteral("serverPublicKey")).toObject();
    // The server still lists its own key; only the client's setting is wrong.
    if (!matches) {
        key.insert(QStringLiteral("fingerprint"), QStringLiteral("0123456789abcdef"));
    }
    root.insert(QStringLiteral("serverPublicKey"), key);
    // Replaces the deployment that init() installed, before the service is created.
    QVERIFY(m_deployment->install(QJsonDocument(root).toJson()));
    LogCapture log(1);
    start();
    if (matches) {
        QTRY_COMPARE_WITH_TIMEOUT(m_service->state(), qint32(NetworkService::Connected), WaitMs);
        return;
    }
    expectRefused(log, QStringLiteral(
                           "the configured server key fingerprint does not match the configured server key"));
}

void KeyExchangeTest::randomFailure_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("text");
    // The sizes of the exchange's random requests: the 16-byte nonces, the 32-byte new nonce (made
    // at the start and again for the inner data), the padding of the RSA block (259 bytes less the
    // 24 of the header and the 96 of the inner data) and the 256-byte secret exponent.
    QTest::newRow("nonces") << 16 << 0 << "AuthImpl::initDH() no random bytes for the nonces";
    // The request at the start is served and the one for the inner data is refused, which moves
    // the failure from initDH() to processInitDH().
    QTest::newRow("new nonce") << 32 << 1 << "processInitDH() no random bytes for the new nonce";
    QTest::newRow("padding") << 139 << 0 << "processInitDH() no random bytes for the padding";
    QTest::newRow("secret exponent") << 256 << 0 << "error during BN calculations";
}

void KeyExchangeTest::randomFailure()
{
    QFETCH(int, size);
    QFETCH(int, skip);
    QFETCH(QString, text);
    FailingRandom::size = size;
    FailingRandom::skip = skip;
    // The counters are static and keep their values from row to row, so they are set anew before
    // the method is installed.
    FailingRandom::refused = 0;
    QVERIFY(RAND_set_rand_method(FailingRandom::method()) == 1);
    LogCapture log(1);
    start();
    expectRefused(log, text);
    // Proves that the injected refusal took place, so the exchange did not end for some other
    // reason.
    QVERIFY(FailingRandom::refused > 0);
}

// The loopback server and the timed waits need an event loop, which a QCoreApplication provides
// without a GUI.
QTEST_GUILESS_MAIN(KeyExchangeTest)
#include "tst_keyexchange.moc"
