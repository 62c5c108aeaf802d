#include "app/singleinstance.h"
#include "core/globalconfig.h"
#include "core/securesettingsstorage.h"
#include "devserver/discovery/dnsstandin.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int WaitMs = 30000;

} // namespace

// The program as the user runs it: the loopback back end and corvani as processes of their own,
// and a second start handing its link to the running instance.
class TestProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    QString path(const QString& name) const { return m_folder.filePath(name); }

    QProcessEnvironment clientEnvironment(const QString& deployment) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("CVD_DATA_DIR"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        // The program registers its link scheme: in the test's own folders, not the user's.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("share")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        if (!deployment.isEmpty()) {
            environment.insert(QStringLiteral("CVD_DEPLOYMENT"), deployment);
        }
        return environment;
    }

    QByteArray clientLog() const
    {
        QFile file(path(QStringLiteral("data/Corvani.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The back end with the options given, then the program pointed at it.
    void startBoth(QProcess& server, QProcess& client, const QStringList& serverOptions)
    {
        const QString deployment = path(QStringLiteral("deployment.json"));
        server.start(QStringLiteral(CVD_DEVSERVER_PATH),
                     QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                 QStringLiteral("--deployment"), deployment} +
                         serverOptions);
        QVERIFY(server.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return QFile(deployment).size() > 0; }, WaitMs));
        client.setProcessEnvironment(clientEnvironment(deployment));
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral(CVD_CORVANI_PATH), {});
        QVERIFY(client.waitForStarted());
    }

private slots:
    void init()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("runtime")));
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void cleanup()
    {
        QDir(path(QStringLiteral("runtime"))).removeRecursively();
        QDir(path(QStringLiteral("data"))).removeRecursively();
        // A server of the next test writes its own.
        QFile::remove(path(QStringLiteral("deployment.json")));
    }

    void connectsAndStopsOnTerm()
    {
        QProcess server;
        QProcess client;
        startBoth(server, client, {});
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY2(QTest::qWaitFor([&] { return clientLog().contains("server config -> date("); }, WaitMs),
                 clientLog().constData());
        const QByteArray log = clientLog();
        QVERIFY(log.contains("initialization successful"));
        QCOMPARE(log.count("main window created (1000x700)"), 1);
        QVERIFY(log.contains("sid(0) connection state => [connected]"));
        QVERIFY(log.contains("network state: connected"));
        QVERIFY(log.contains("expires(3600)"));
        // Nobody is signed in: the window shows the sign-in screen.
        QVERIFY2(QTest::qWaitFor([&] { return clientLog().contains("main window screen 1 ("); }, WaitMs),
                 clientLog().constData());

        client.terminate();
        QVERIFY(client.waitForFinished(WaitMs));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
        QVERIFY(clientLog().contains("cleanup and finish"));

        server.kill();
        server.waitForFinished();
    }

    // Without network a name lookup lasts as long as the resolver waits for its server, here far
    // longer than the test waits (RES_OPTIONS): the quit neither waits for it nor skips the writes
    // of a quit.
    void quitsWhileANameLookupWaits()
    {
        cvd::devserver::DnsStandIn dns;
        if (!dns.start()) {
            QVERIFY(dns.accessDenied());
            QSKIP("the DNS stand-in needs port 53 on a loopback address (root or CAP_NET_BIND_SERVICE)");
        }
        dns.setSilent(true);
        const QString deployment = path(QStringLiteral("deployment.json"));
        QFile file(deployment);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("dnsOverHttpsServers"), QJsonArray{}},
                                             {QStringLiteral("publicDnsServers"),
                                              QJsonArray{dns.address().toString()}}})
                       .toJson());
        file.close();
        QProcess client;
        QProcessEnvironment environment = clientEnvironment(deployment);
        environment.insert(QStringLiteral("RES_OPTIONS"), QStringLiteral("timeout:30 attempts:5"));
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral(CVD_CORVANI_PATH), {});
        QVERIFY(client.waitForStarted());
        QVERIFY2(QTest::qWaitFor([&] { return !dns.queries().isEmpty(); }, WaitMs), clientLog().constData());
        // Written again by the quit.
        QVERIFY(QFile::remove(path(QStringLiteral("data/settings"))));

        client.terminate();
        QVERIFY2(client.waitForFinished(WaitMs), "the quit waits for the name lookup");
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
        QVERIFY(clientLog().contains("cleanup and finish"));
        QVERIFY(QFileInfo(path(QStringLiteral("data/settings"))).size() > 0);
    }

    // A signed-out start shows the sign-in screen and asks nothing for an account, so the key it
    // agreed and its data folder stay; the next start goes on with the same key.
    void signedOutStartKeepsItsKeyAndData()
    {
        QProcess server;
        QProcess client;
        startBoth(server, client, {QStringLiteral("--demo")});
        if (QTest::currentTestFailed()) {
            return;
        }
        // The QR code's first poll comes a few seconds after the screen: time enough for a
        // refusal and a clean-up to have happened.
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return clientLog().contains("TLPGetCurrentAuthorization Error::UnauthorizedAccount"); },
                WaitMs),
            clientLog().constData());
        const QByteArray first = clientLog();
        QVERIFY(first.contains("main window screen 1 (cvd::gui::StartupScreen)"));
        QCOMPARE(first.count("authkey id (0x"), 1);
        QVERIFY(!first.contains("auth key invalid"));
        const qsizetype at = first.indexOf("authkey id (0x");
        const QByteArray key = first.mid(at, first.indexOf(')', at) - at);
        client.terminate();
        QVERIFY(client.waitForFinished(WaitMs));
        QVERIFY(QFileInfo(path(QStringLiteral("data"))).isDir());

        client.start(QStringLiteral(CVD_CORVANI_PATH), {});
        QVERIFY(client.waitForStarted());
        QVERIFY2(QTest::qWaitFor([&] { return clientLog().count("authkey id (0x") == 2; }, WaitMs),
                 clientLog().constData());
        QCOMPARE(clientLog().count(key), 2);
        client.terminate();
        QVERIFY(client.waitForFinished(WaitMs));
        server.kill();
        server.waitForFinished();
    }

    // Settings sealed with a passcode: the program starts on the lock screen and shows nothing else.
    void passcodeStartShowsTheLockScreen()
    {
        const QString data = path(QStringLiteral("data"));
        QVERIFY(cvd::config::BaseSettingsStorage::makePrivateFolder(data));
        cvd::config::setAppDataPath(data);
        {
            cvd::config::SecureSettingsStorage sealed;
            sealed.setPasscode(QByteArrayLiteral("2468"));
            QVERIFY(sealed.save());
        }
        QProcess server;
        QProcess client;
        startBoth(server, client, {});
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return clientLog().contains("main window screen 2 (cvd::gui::LockScreen)"); }, WaitMs),
            clientLog().constData());
        QVERIFY(!clientLog().contains("main window screen 1 ("));
        client.terminate();
        QVERIFY(client.waitForFinished(WaitMs));
        server.kill();
        server.waitForFinished();
    }

    // With the demo account each organization gets a context whose start-up loads are all
    // answered: the own user comes back, so its profile is asked for, and nothing is refused.
    void demoContextsLoad()
    {
        QProcess server;
        QProcess client;
        startBoth(server, client, {QStringLiteral("--demo"), QStringLiteral("--signed-in")});
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY2(QTest::qWaitFor([&] { return clientLog().count("INFO Profile JSON") == 2; }, WaitMs),
                 clientLog().constData());
        client.terminate();
        QVERIFY(client.waitForFinished(WaitMs));
        const QByteArray log = clientLog();
        QVERIFY(log.contains("context created, organizationId = 3"));
        QVERIFY(log.contains("context created, organizationId = 4"));
        QVERIFY2(!log.contains("FeatureNotSupported"), log.constData());

        server.kill();
        server.waitForFinished();
    }

    // The test holds the instance; a start of the program hands over its link and ends, saying
    // so in its exit status.
    void secondStartHandsOverItsLink()
    {
        cvd::SingleInstance running(QStringLiteral("Corvani"), path(QStringLiteral("runtime")));
        QVERIFY(!running.isRunning());
        QSignalSpy received(&running, &cvd::SingleInstance::messageReceived);

        const QString link = QStringLiteral("corvani:///org/12/joinchat/AbC9");
        QProcess second;
        second.setProcessEnvironment(clientEnvironment(QString()));
        second.start(QStringLiteral(CVD_CORVANI_PATH), {QStringLiteral("-o"), link});
        QVERIFY(second.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, WaitMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("wakeup"));
        QCOMPARE(received.at(1).at(0).toString(), QStringLiteral("open,") + link);
        // The second start touched no data folder.
        QVERIFY(!QFile::exists(path(QStringLiteral("data"))));
    }

    // An instance that holds the lock but takes no message: the start fails, and says so.
    void secondStartNobodyTakes()
    {
        QLockFile held(path(QStringLiteral("runtime/Corvani.lock")));
        QVERIFY(held.tryLock(0));
        QProcess second;
        second.setProcessEnvironment(clientEnvironment(QString()));
        second.start(QStringLiteral(CVD_CORVANI_PATH),
                     {QStringLiteral("-o"), QStringLiteral("corvani:///org/3")});
        QVERIFY(second.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, WaitMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 255);
        QVERIFY(second.readAllStandardError().contains("The running program did not answer."));
        QVERIFY(!QFile::exists(path(QStringLiteral("data"))));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
