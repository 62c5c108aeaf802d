/*
 * Plays logind and the file manager on a private bus and checks what SleepWatcher and
 * XdgDesktopShell make of them. One daemon serves the whole run, while a case opens its own
 * connections, usually one for the service and one for the client, which are closed again after
 * it. Signals arrive through the event loop, so the sleep cases wait for the change before they
 * look at the log.
 */
#include "platform/linux/sleepwatcher.h"
#include "platform/linux/xdgdesktopshell.h"
#include "privatebus.h"
#include "tests/support/logcapture.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace cvd::platform;

namespace {

// The file manager's ShowItems, written down.
class RecordingFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }
};

} // namespace

class TestDBusServices : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;

private slots:
    void initTestCase()
    {
        if (!m_bus.start(QStringLiteral(CVD_DBUS_DAEMON))) {
            if (PrivateBus::required()) {
                QFAIL("the private D-Bus daemon did not start");
            }
            // Every case plays a desktop service on the bus.
            QSKIP("no dbus-daemon: these desktop services need a bus");
        }
    }

    // With the connections closed, the service names a case claimed are free for the next one,
    // which claims the same names again.
    void cleanup() { m_bus.disconnectAll(); }

    void suspendAndResumeComeFromLogind()
    {
        QDBusConnection logind = m_bus.connect(QStringLiteral("logind"));
        // The name is claimed before the watcher is built, so the service is already on the bus
        // when the watcher starts.
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
        SleepWatcher watcher(m_bus.connect(QStringLiteral("client")));
        QVERIFY(watcher.isWatching());
        QSignalSpy changes(&watcher, &SleepWatcher::sleepingChanged);
        LogCapture log(1);
        for (const bool sleeping : {true, false}) {
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                             QStringLiteral("org.freedesktop.login1.Manager"),
                                                             QStringLiteral("PrepareForSleep"));
            signal << sleeping;
            QVERIFY(logind.send(signal));
        }
        // Both signals travel on one connection and keep their order, so the first entry is the
        // suspend and the second the resume.
        QTRY_COMPARE(changes.size(), 2);
        QCOMPARE(changes[0][0].toBool(), true);
        QCOMPARE(changes[1][0].toBool(), false);
        QVERIFY(log.contains("INFO", "system", QStringLiteral("### system suspended ###")));
        QVERIFY(log.contains("INFO", "system", QStringLiteral("### system resumed ###")));
    }

    void sleepLinesOnlyInTheExtendedLog()
    {
        QDBusConnection logind = m_bus.connect(QStringLiteral("logind"));
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
        SleepWatcher watcher(m_bus.connect(QStringLiteral("client")));
        QSignalSpy changes(&watcher, &SleepWatcher::sleepingChanged);
        // With 0 here the same signal that is logged under LogCapture(1) must leave no line,
        // though the change is still reported.
        LogCapture log(0);
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << true;
        QVERIFY(logind.send(signal));
        // The wait proves that the signal was handled; without it the empty log would only show
        // that nothing had arrived yet.
        QTRY_COMPARE(changes.size(), 1);
        QVERIFY(log.lines().isEmpty());
    }

    void fileManagerShowsTheItem()
    {
        // The shell waits for the answer: the file manager answers from its own thread.
        QThread thread;
        RecordingFileManager files;
        // Moved before the object is registered, so calls are delivered in the other thread while
        // this one is blocked in showItemInFolder.
        files.moveToThread(&thread);
        thread.start();
        QDBusConnection service = m_bus.connect(QStringLiteral("files"));
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &files,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        QTemporaryDir home;
        XdgDesktopShell shell(home.filePath(QStringLiteral("data")), home.filePath(QStringLiteral("config")),
                              m_bus.connect(QStringLiteral("client")));
        QVERIFY(shell.showItemInFolder(QStringLiteral("/tmp/a b/report #1.pdf")));
        // The object leaves the bus before its thread ends, so no call is queued for a thread that
        // no longer runs. The wait also makes it safe to read the list from here, and a QThread
        // must not be destroyed while running.
        service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        thread.quit();
        thread.wait();
        // The path arrives as a URI: a space becomes %20 and # becomes %23, as a bare # would
        // start a fragment and cut the file name short.
        QCOMPARE(files.shown, QList<QStringList>{{QStringLiteral("file:///tmp/a%20b/report%20%231.pdf")}});
    }
};

QTEST_GUILESS_MAIN(TestDBusServices)
#include "tst_dbusservices.moc"
