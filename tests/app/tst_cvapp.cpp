/*
 * Exercises CVApp from construction through init, locking and settings work to finish, with
 * RecordingSteps standing in for the platform, window and manager work, so that the order of calls
 * can be compared as a list of strings. Steps named in the recorder's failing set report failure,
 * and LogCapture shows what the application said about it. Settings, the pending link, the service
 * locator and the network layer are process-wide, so tests clear or restore what they touch, and
 * an application object must be gone before makeApp builds the next. The environment variables set
 * once before the tests point data and lock files into a temporary folder. A small helper thread
 * plays another program instance that gives up the lock during a start.
 */
#include "recordingsteps.h"
#include "tests/support/logcapture.h"

#include "app/cvapp.h"
#include "app/platformenvironment.h"
#include "app/program.h"
#include "app/singleinstance.h"
#include "base/files/httploadmanager.h"
#include "base/manager/applinkslistener.h"
#include "base/objects/httploader.h"
#include "core/globalconfig.h"
#include "gui/emoji/recentemoji.h"
#include "gui/screens/uifacade.h"
#include "net/iplatformenvironment.h"
#include "net/networklayer.h"
#include "net/networksetup.h"
#include "net/processclock.h"
#include "net/service.h"
#include "net/servicelocator.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <memory>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using cvd::CVApp;

namespace {

// Stands in for a foreign service that already occupies the network slot of the service locator,
// so that the application's own registration is refused.
class OtherService : public cvd::Service
{};

// A second environment, bound to the network layer before the application starts, so that init
// finds the layer already taken. The clock is a member, which makes the pointer from clock() valid
// for as long as this object lives.
class OtherEnvironment : public cvd::platform::IPlatformEnvironment
{
public:
    cvd::net::IClock* clock() override { return &m_clock; }
    cvd::IOrganizationContext* activeContext() override { return nullptr; }

private:
    cvd::net::ProcessClock m_clock;
};

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell the two apart checks for existence separately.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The instance that is going away: holds the instance lock until a newer start has found it
// taken (it reads the lock file to see whether its holder still lives), then lets go.
class DyingInstance
{
public:
    explicit DyingInstance(const QString& lockPath)
    {
        // The future is taken before the promise moves into the thread. The lambda is mutable
        // because set_value changes the promise it owns.
        std::promise<bool> locked;
        m_locked = locked.get_future();
        // The lock object lives entirely on this thread. If the poll times out, nothing unlocks
        // explicitly, and the destructor of QLockFile releases the lock when the lambda returns.
        m_thread = std::thread([lockPath, promise = std::move(locked)]() mutable {
            QLockFile lock(lockPath);
            // Zero turns off expiry by age, so the lock is not taken for a stale one merely
            // because it has been held for a while.
            lock.setStaleLockTime(0);
            const int watch = inotify_init();
            // The order matters: tryLock creates the file that the watch needs, and the opening
            // done by this thread comes before the watch, so it does not count as somebody
            // looking. The && chain also means that no watch is added when the lock was not
            // obtained.
            const bool held = lock.tryLock(0) && watch >= 0 &&
                              inotify_add_watch(watch, QFile::encodeName(lockPath).constData(), IN_OPEN) >= 0;
            promise.set_value(held);
            // Bounded, so that a start that never looks does not hang the test.
            pollfd looked{watch, POLLIN, 0};
            // A result of 1 means that the watch has an event, that is, the lock file was opened
            // by a newer start. A timeout gives 0 and an error gives -1, and both skip the early
            // unlock.
            if (held && poll(&looked, 1, 60000) == 1) {
                lock.unlock();
            }
            if (watch >= 0) {
                close(watch);
            }
        });
    }
    // Blocks until the thread ends, which can take the full poll timeout if nobody opens the lock
    // file. Without the join, destroying a joinable std::thread would terminate the process.
    ~DyingInstance() { m_thread.join(); }

    // Waits until the thread has both the lock and the watch, or has failed to get them. Callers
    // need this before starting the application, which could otherwise find the lock still free.
    // The future gives its value once, so call this a single time per object.
    bool holdsLock() { return m_locked.get(); }

private:
    std::future<bool> m_locked;
    std::thread m_thread;
};

} // namespace

// The application object's start-up, finish and lock, driven through recording steps with a data
// folder and a runtime folder of the test's own.
class TestCVApp : public QObject
{
    Q_OBJECT

private:
    // Kept for the whole test class and removed with its content at the end. Files placed directly
    // in it, such as the restart marker, survive from one test row to the next; only the data
    // folder is cleared in between.
    QTemporaryDir m_root;
    // Owns the bytes that m_argv points into. Changing this list while an application object is
    // using the arguments would leave it with dangling pointers.
    QByteArrayList m_arguments;
    std::vector<char*> m_argv;
    int m_argc = 0;

    QString dataPath(const QString& name = QString()) const
    {
        return name.isEmpty() ? m_root.filePath(QStringLiteral("data"))
                              : m_root.filePath(QStringLiteral("data/") + name);
    }
    QString runtimePath() const { return m_root.filePath(QStringLiteral("runtime")); }

    // Builds the application with a command line made of the program name and the given words. The
    // storage sits in members because the pointers must stay valid after this function returns; a
    // second call overwrites it, so the earlier application has to be destroyed first. The steps
    // object is the caller's and must outlive the application, which is why tests declare it
    // first.
    std::unique_ptr<CVApp> makeApp(RecordingSteps* steps, const QByteArrayList& arguments = {})
    {
        m_arguments = QByteArrayList{QByteArrayLiteral("corvani")} + arguments;
        m_argv.clear();
        // Iterating by non-const reference makes data() point into the member list itself and not
        // into a temporary copy.
        for (QByteArray& argument : m_arguments) {
            m_argv.push_back(argument.data());
        }
        // The closing null follows the convention for argv and is not counted in m_argc. With the
        // arguments "--open" and a link, m_argc is 3 while m_argv has 4 entries.
        m_argv.push_back(nullptr);
        m_argc = int(m_arguments.size());
        return std::make_unique<CVApp>(m_argc, m_argv.data(), steps);
    }

    // A settings file that is "damaged" (no sealed file at all) or "unreadable" (a folder in its
    // place: it exists but cannot be read as a file, root or not); nothing for "missing".
    static void placeFile(const QString& path, const QString& state)
    {
        // The parent folder is made for every state, so "missing" means that just the file is
        // absent.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (state == QLatin1String("damaged")) {
            QFile damaged(path);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(QByteArray(300, 'x'));
        } else if (state == QLatin1String("unreadable")) {
            QVERIFY(QDir().mkpath(path));
        }
    }

    // A "settings1" sealed with the passcode, made by a run that sets it.
    void sealSecureSettings(const QString& passcode)
    {
        RecordingSteps steps;
        auto app = makeApp(&steps);
        cvd::config::setAppDataPath(dataPath());
        QDir().mkpath(dataPath());
        QVERIFY(app->unlock(QString()));
        app->setLocalPasscode(passcode);
        QVERIFY(QFile::exists(dataPath(QStringLiteral("settings1"))));
    }

private slots:
    // Runs once, before any application object exists. The data folder is deliberately not
    // created, since one test checks that a refused start leaves it absent.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir(m_root.path()).mkdir(QStringLiteral("runtime")));
        // Qt expects the runtime folder to belong to the user and be closed to others, so the
        // permissions are narrowed to the owner before the variable points at it.
        QFile::setPermissions(runtimePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtimePath().toLocal8Bit());
        qputenv("CVD_DATA_DIR", dataPath().toLocal8Bit());
    }

    // Runs before each test and each data row, giving it an empty start: no settings from an
    // earlier run and no link left pending. Without the second line, a message that should be
    // ignored could seem to have set a link.
    void init()
    {
        QDir(dataPath()).removeRecursively();
        cvd::setPendingAppLink(cvd::AppLink());
    }

    // Compares the complete list, so an added, dropped or moved step fails here. The number after
    // a step's name is the argument it was called with, as the recorder writes it.
    void startsInOrder()
    {
        RecordingSteps steps;
        auto app = makeApp(&steps);
        LogCapture log;
        QVERIFY(app->init());
        QCOMPARE(steps.calls,
                 (QStringList{"platform", "crash 0", "multimedia", "calls", "style 1", "window",
                              "app manager", "account manager", "phone devices", "presence 1000"}));
        QVERIFY(!app->isLocked());
        QCOMPARE(log.count("INFO", "app", QStringLiteral("initialization successful")), 1);
        QVERIFY(QFile::exists(dataPath(QStringLiteral("Corvani.log"))));
        QVERIFY(readAll(dataPath(QStringLiteral("Corvani.log")))
                    .contains("*****************************************\n"));
        app->finish();
    }

    // The goesOn column divides the steps in two: without a crash handler, multimedia or the calls
    // library the start still succeeds and logs an ERROR, while the others end it with CRITICAL.
    void failures_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("text");
        QTest::newRow("platform") << "platform" << false << "CRITICAL"
                                  << "system initialization failed";
        QTest::newRow("crash handler") << "crash" << true << "ERROR"
                                       << "crash handler initialization failed";
        QTest::newRow("multimedia") << "multimedia" << true << "ERROR"
                                    << "initialization failed [multimedia module]";
        QTest::newRow("calls library") << "calls" << true << "ERROR"
                                       << "initialization failed [phone module]";
        QTest::newRow("main window") << "window" << false << "CRITICAL"
                                     << "initialization failed [GUI]";
        QTest::newRow("app manager") << "app manager" << false << "CRITICAL"
                                     << "failed to create manager";
        QTest::newRow("account manager") << "account manager" << false << "CRITICAL"
                                         << "failed to create account manager";
    }

    // "phone devices" serves as the probe because it comes after all the steps that can fail here:
    // it is recorded when the start went on and absent when it stopped. For "multimedia", init
    // returns true and the success line appears once; for "window", init returns false and neither
    // is seen. finish is called in both cases, so it has to cope with a start that got only part
    // of the way.
    void failures()
    {
        QFETCH(QString, step);
        QFETCH(bool, goesOn);
        QFETCH(QString, level);
        QFETCH(QString, text);
        RecordingSteps steps;
        steps.failing.insert(step);
        auto app = makeApp(&steps);
        LogCapture log;
        QCOMPARE(app->init(), goesOn);
        QCOMPARE(log.count(level.toLatin1().constData(), "app", text), 1);
        QCOMPARE(log.count("INFO", "app", QStringLiteral("initialization successful")), goesOn ? 1 : 0);
        // A stop ends the start at the failing step.
        QCOMPARE(steps.calls.contains(QStringLiteral("phone devices")), goesOn);
        app->finish();
    }

    void refusedRegistrationStops()
    {
        RecordingSteps steps;
        auto app = makeApp(&steps);
        // Filling the slot before init makes the application's registration the one that is
        // refused. The check after finish shows that the locator is torn down even when the start
        // failed, so the foreign service does not reach the next test.
        cvd::ServiceLocator::instance()->addService(cvd::ServiceLocator::NetworkServiceKind,
                                                    new OtherService);
        LogCapture log;
        QVERIFY(!app->init());
        QCOMPARE(log.count("CRITICAL", "app", QStringLiteral("failed to register services")), 1);
        QVERIFY(!steps.calls.contains(QStringLiteral("multimedia")));
        app->finish();
        QVERIFY(!cvd::ServiceLocator::hasInstance());
    }

    void boundNetworkStops()
    {
        RecordingSteps steps;
        auto app = makeApp(&steps);
        OtherEnvironment other;
        // The binding has to succeed here, otherwise the failure of init would prove nothing about
        // a layer that is already taken.
        QVERIFY(cvd::net::initializeNetwork(&other));
        LogCapture log;
        QVERIFY(!app->init());
        QCOMPARE(log.count("CRITICAL", "app", QStringLiteral("platform initialization failed")), 1);
        app->finish();
    }

    // A start that fails at the platform step has not loaded the settings yet. If finish saved
    // anyway, it would replace the user's file with defaults, so the test compares the bytes
    // before and after.
    void failedStartBeforeSettingsKeepsThem()
    {
        QDir().mkpath(dataPath());
        QFile file(dataPath(QStringLiteral("settings")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a settings file");
        file.close();
        RecordingSteps steps;
        steps.failing.insert(QStringLiteral("platform"));
        auto app = makeApp(&steps);
        QVERIFY(!app->init());
        app->finish();
        QCOMPARE(readAll(dataPath(QStringLiteral("settings"))), QByteArray("not a settings file"));
    }

    // Goes through runProgram and not through init alone, because the manager is started there. A
    // manager that failed to start must not be stopped, yet the clean-up still runs and the exit
    // code is -1.
    void managerStartFailureEndsProgram()
    {
        RecordingSteps steps;
        steps.failing.insert(QStringLiteral("start"));
        LogCapture log;
        QByteArray program("corvani");
        char* argv[] = {program.data(), nullptr};
        int argc = 1;
        QCOMPARE(cvd::runProgram(argc, argv, &steps), -1);
        QCOMPARE(log.count("ERROR", nullptr, QStringLiteral("application manager init failed")), 1);
        QVERIFY(!steps.calls.contains(QStringLiteral("stop 3")));
        QVERIFY(steps.calls.contains(QStringLiteral("cleanup 0")));
    }

    void wholeRunQuitsThroughTheManager()
    {
        RecordingSteps steps;
        QByteArray program("corvani");
        char* argv[] = {program.data(), nullptr};
        int argc = 1;
        QCOMPARE(cvd::runProgram(argc, argv, &steps), 0);
        // Qt quits without a reason of the manager's: the manager is stopped once with reason 3.
        QCOMPARE(steps.callsOf(QStringLiteral("stop")), QStringList{QStringLiteral("stop 3")});
        QVERIFY(steps.calls.indexOf(QStringLiteral("stop 3")) <
                steps.calls.indexOf(QStringLiteral("cleanup 0")));
    }

    // The first call finds no stop reason and uses 3. The reason is then changed to 1, so that a
    // second stop would show up as an additional entry in the list.
    void aboutToQuitStopsOnce()
    {
        RecordingSteps steps;
        auto app = makeApp(&steps);
        QVERIFY(app->init());
        app->onAppAboutToQuit();
        cvd::config::setAppStopReason(1);
        app->onAppAboutToQuit();
        QCOMPARE(steps.callsOf(QStringLiteral("stop")), QStringList{QStringLiteral("stop 3")});
        app->finish();
    }

    // Gives finish something real to remove, a temporary folder with content and a live load
    // manager, and then checks both the order of the steps and that these things are gone.
    void cleanupOrder()
    {
        RecordingSteps steps;
        auto app = makeApp(&steps);
        QVERIFY(app->init());
        QVERIFY(QDir().mkpath(dataPath(QStringLiteral("tmp/part"))));
        cvd::net::HttpLoadManager::instance();
        // Drops the start-up steps, so that the comparison covers what finish does and nothing
        // else.
        steps.calls.clear();
        app->finish();
        QStringList expected;
        // Relies on the enum values running without gaps from Windows to TemporaryFiles and on
        // their numeric order being the clean-up order. A new step placed between the two is
        // expected automatically; one outside them needs a change here.
        for (int step = int(cvd::StartupSteps::Cleanup::Windows);
             step <= int(cvd::StartupSteps::Cleanup::TemporaryFiles); ++step) {
            expected.append(QStringLiteral("cleanup %1").arg(step));
        }
        QCOMPARE(steps.calls, expected);
        QVERIFY(!QFile::exists(dataPath(QStringLiteral("tmp"))));
        QVERIFY(!cvd::ServiceLocator::hasInstance());
        QVERIFY(!cvd::net::HttpLoadManager::hasInstance());
    }

    // A load that starts after the file tasks are gone, while later steps run, makes no new HTTP
    // load manager that nothing would delete.
    void noLoadManagerAfterTheFileTasks()
    {
        struct Steps : RecordingSteps
        {
            // One entry for each of the two observed steps, true if a load was still handed out.
            // Two false entries therefore also prove that both steps ran.
            QList<bool> loaders;
            void cleanUp(Cleanup step) override
            {
                RecordingSteps::cleanUp(step);
                if (step == Cleanup::AccountManager || step == Cleanup::AppManager) {
                    loaders.append(!cvd::base::HttpLoadManager::instance()
                                        ->load(QStringLiteral("http://127.0.0.1:9/late.gif"), {}, {}, 5000)
                                        .isNull());
                }
            }
        } steps;
        // Declared before the application, so it runs after the application is destroyed and
        // removes a manager left over by a failed check.
        const auto gone = qScopeGuard([] { cvd::net::HttpLoadManager::deleteInstance(); });
        auto app = makeApp(&steps);
        QVERIFY(app->init());
        cvd::net::HttpLoadManager::install();
        // The control case: while the application runs, the same kind of call does return a load.
        // Without it, the null results during clean-up could simply mean that loading never works
        // in this test.
        QVERIFY(!cvd::base::HttpLoadManager::instance()
                     ->load(QStringLiteral("http://127.0.0.1:9/a.gif"), {}, {}, 5000)
                     .isNull());
        app->finish();
        QCOMPARE(steps.loaders, (QList<bool>{false, false}));
        QVERIFY(!cvd::net::HttpLoadManager::hasInstance());
    }

    // Connection threads keep reading the network layer's environment until the network is
    // cleaned up: at no step does it hold one the application has already destroyed.
    void theNetworkOutlivesNoEnvironment()
    {
        struct Steps : RecordingSteps
        {
            // Has to be set after construction, because the application needs the steps first, and
            // before finish, because cleanUp dereferences it.
            cvd::CVApp* app = nullptr;
            QStringList gone;
            void cleanUp(Cleanup step) override
            {
                RecordingSteps::cleanUp(step);
                cvd::platform::IPlatformEnvironment* held = cvd::net::platformEnvironment();
                // Null is fine, as the network has then let go. Any other pointer must equal the
                // environment the application owns at that moment. The addresses are compared
                // without being followed, so the check itself does not touch a destroyed object.
                if (held != nullptr && held != app->platformEnvironment()) {
                    gone.append(QString::number(int(step)));
                }
            }
        } steps;
        auto app = makeApp(&steps);
        steps.app = app.get();
        QVERIFY(app->init());
        // Makes sure an environment is bound to begin with; otherwise each step would pass on the
        // null case alone.
        QVERIFY(cvd::net::platformEnvironment() != nullptr);
        app->finish();
        QCOMPARE(steps.gone, QStringList());
        QVERIFY(cvd::net::platformEnvironment() == nullptr);
    }

    // A restart keeps the start's own words, the environment (the data folder and the deployment
    // with it) and the process group; the link was opened and the crash is over.
    void stopReasons_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<bool>("restarts");
        QTest::addColumn<QString>("words");
        QTest::newRow("user quits") << 1 << QByteArrayList() << false << "";
        QTest::newRow("update") << 2 << QByteArrayList() << true << "restart";
        QTest::newRow("Qt quits") << 3 << QByteArrayList() << false << "";
        QTest::newRow("language or scale") << 4 << QByteArrayList() << true << "restart";
        QTest::newRow("own words") << 4
                                   << QByteArrayList{"testmode", "--open", "corvani:///org/7/a", "restart"}
                                   << true << "testmode restart";
        QTest::newRow("after a crash") << 2 << QByteArrayList{"crash", "1700000000", "calls-force-alsa"}
                                       << true << "calls-force-alsa restart";
    }

    // Lets the application restart a shell script in place of the program. The script writes down
    // its process group, data folder and arguments, which are then compared with those of this
    // process.
    void stopReasons()
    {
        QFETCH(int, reason);
        QFETCH(QByteArrayList, arguments);
        QFETCH(bool, restarts);
        QFETCH(QString, words);
        const QString marker = m_root.filePath(QStringLiteral("restarted"));
        // The marker lies outside the data folder, so init() does not clear it, and one from an
        // earlier row would satisfy the wait below at once.
        QFile::remove(marker);
        const QString program = m_root.filePath(QStringLiteral("program.sh"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Field 5 of the stat file is the process group, and $$ names the script's own shell even
        // inside $( ). Splitting at spaces works because the script's name has none. The text goes
        // to a .part file first and is then renamed, so the marker never appears half written.
        script.write(
            QStringLiteral("#!/bin/sh\necho \"$(cut -d' ' -f5 /proc/$$/stat) $CVD_DATA_DIR $*\" > '%1.part'\n"
                           "mv '%1.part' '%1'\n")
                .arg(marker)
                .toLocal8Bit());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        RecordingSteps steps;
        auto app = makeApp(&steps, arguments);
        app->setProgramPath(program);
        LogCapture log;
        QVERIFY(app->init());
        // Set after init, because a start leaves the current reason at 0.
        cvd::config::setAppStopReason(quint8(reason));
        app->finish();
        QCOMPARE(log.count("INFO", "app", QStringLiteral("restarting...")), restarts ? 1 : 0);
        QVERIFY(steps.calls.contains(QStringLiteral("cleanup 0")));
        if (restarts) {
            // The script runs as a separate process, so its result arrives some time after finish
            // returns. For reason 2 without arguments, the line should hold the process group, the
            // data folder and "restart".
            QVERIFY(QTest::qWaitFor([&] { return QFile::exists(marker); }, 10000));
            QCOMPARE(readAll(marker),
                     QStringLiteral("%1 %2 %3\n").arg(getpgrp()).arg(dataPath(), words).toLocal8Bit());
        }
    }

    void secondInstanceTouchesNothing()
    {
        RecordingSteps steps;
        auto app = makeApp(&steps, {"-o", "corvani:///org/12/alias_1"});
        // Made after the application object but before its init, so it is init that meets the
        // taken lock. The name and folder must match those the application uses, or the two would
        // not see each other.
        cvd::SingleInstance running(QStringLiteral("Corvani"), runtimePath());
        QVERIFY(!running.isRunning());
        QSignalSpy received(&running, &cvd::SingleInstance::messageReceived);
        QVERIFY(!app->init());
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(1).at(0).toString(), QStringLiteral("open,corvani:///org/12/alias_1"));
        QVERIFY(steps.calls.isEmpty());
        app->finish();
        // The data folder was removed before the test, so its absence shows that the instance
        // check comes before anything is created there.
        QVERIFY(!QFile::exists(dataPath()));
    }

    // init still succeeds when a passcode blocks the secure settings; the run just stays locked.
    // finish must then leave the sealed file byte for byte as it was, because its content was
    // never read, while the ordinary settings file is still present.
    void passcodeKeepsRunLocked()
    {
        sealSecureSettings(QStringLiteral("1234"));
        const QByteArray sealed = readAll(dataPath(QStringLiteral("settings1")));
        RecordingSteps steps;
        auto app = makeApp(&steps);
        LogCapture log;
        QVERIFY(app->init());
        QVERIFY(app->isLocked());
        QVERIFY(app->hasPasscode() == false);
        QCOMPARE(log.count("WARN", "app", QStringLiteral("unable to unlock app")), 1);
        QVERIFY(!app->saveSettings(1));
        QVERIFY(!app->saveSettings(2));
        app->finish();
        QCOMPARE(readAll(dataPath(QStringLiteral("settings1"))), sealed);
        QVERIFY(QFile::exists(dataPath(QStringLiteral("settings"))));
    }

    // A missing or damaged file is treated as a fresh beginning: the application unlocks, signals
    // a passcode change and leaves no file. A wrong passcode or an unreadable file is different,
    // since the data may still be good: the application stays locked and the file is kept. An
    // empty warning column means the log is not checked.
    void unlock_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<bool>("fileKept");
        QTest::addColumn<int>("passcodeSignals");
        QTest::addColumn<QString>("warning");
        QTest::newRow("missing") << "missing"
                                 << "" << true << false << 1 << "";
        QTest::newRow("empty passcode") << "sealed:"
                                        << "" << true << true << 0 << "";
        QTest::newRow("right passcode") << "sealed:1234"
                                        << "1234" << true << true << 0 << "";
        QTest::newRow("wrong passcode") << "sealed:1234"
                                        << "12345" << false << true << 0 << "unable to unlock app";
        QTest::newRow("damaged") << "damaged"
                                 << "" << true << false << 1 << "failed to load secure settings";
        QTest::newRow("unreadable") << "unreadable"
                                    << "" << false << true << 0 << "secure settings unreadable";
    }

    void unlock()
    {
        QFETCH(QString, file);
        QFETCH(QString, passcode);
        QFETCH(bool, unlocked);
        QFETCH(bool, fileKept);
        QFETCH(int, passcodeSignals);
        QFETCH(QString, warning);
        const QString path = dataPath(QStringLiteral("settings1"));
        if (file.startsWith(QLatin1String("sealed:"))) {
            // Skips the seven characters of "sealed:", so "sealed:1234" gives "1234" and "sealed:"
            // alone gives an empty passcode.
            sealSecureSettings(file.mid(7));
        } else {
            placeFile(path, file);
        }

        RecordingSteps steps;
        auto app = makeApp(&steps);
        cvd::config::setAppDataPath(dataPath());
        // The spy is attached after sealSecureSettings has finished with its own application
        // object, so it counts the signals of this unlock alone.
        QSignalSpy changed(app.get(), &CVApp::passcodeChanged);
        LogCapture log(1);
        QCOMPARE(app->unlock(passcode), unlocked);
        QCOMPARE(app->isLocked(), !unlocked);
        QCOMPARE(QFileInfo::exists(path), fileKept);
        QCOMPARE(changed.size(), passcodeSignals);
        if (!warning.isEmpty()) {
            QCOMPARE(log.count("WARN", "app", warning), 1);
        }
        // Nothing is written over a file the lock could not open.
        if (!unlocked) {
            QVERIFY(!app->saveSettings(1));
            app->clearPasscode();
        }
    }

    void settingsLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("written");
        QTest::newRow("missing") << "missing"
                                 << "settings not exists" << true;
        QTest::newRow("damaged") << "damaged"
                                 << "failed to load settings" << true;
        QTest::newRow("unreadable") << "unreadable"
                                    << "settings unreadable" << false;
    }

    // Missing and damaged files end as a regular file, while the folder standing in for an
    // unreadable one must remain a folder and not be replaced.
    void settingsLoad()
    {
        QFETCH(QString, file);
        QFETCH(QString, warning);
        QFETCH(bool, written);
        const QString path = dataPath(QStringLiteral("settings"));
        QDir().mkpath(dataPath());
        placeFile(path, file);
        RecordingSteps steps;
        auto app = makeApp(&steps);
        cvd::config::setAppDataPath(dataPath());
        LogCapture log;
        app->loadSettings();
        QCOMPARE(log.count("WARN", "app", warning), 1);
        QCOMPARE(QFileInfo(path).isFile(), written);
        QCOMPARE(QFileInfo(path).isDir(), !written);
    }

    // English, the program's own, loads no file and says nothing of one; another language shows,
    // its dates with it, only with its translation: without the file the program stays English and
    // says so.
    void languageShownOnlyWithItsTranslation_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("warnings");
        QTest::newRow("english") << 75 << "im.en.qm" << 0;
        QTest::newRow("arabic without its translation") << 14 << "im.ar.qm" << 1;
    }

    void languageShownOnlyWithItsTranslation()
    {
        QFETCH(int, language);
        QFETCH(QString, file);
        QFETCH(int, warnings);
        QDir().mkpath(dataPath());
        RecordingSteps steps;
        auto app = makeApp(&steps);
        cvd::config::setAppDataPath(dataPath());
        cvd::config::appSettings().setLanguage(quint16(language));
        // The settings object and the default locale are process-wide. The guard restores them
        // even when a check returns early, so later tests do not run in another language.
        const auto restore = qScopeGuard([] {
            cvd::config::appSettings().setLanguage(75);
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        });
        LogCapture log;
        app->loadSettings();
        const QString failed = QStringLiteral("failed to load translation file: ") + file;
        QCOMPARE(log.count("WARN", "app", failed), warnings);
        // The same text must not appear at INFO level either, so the failure is reported once and
        // as a warning.
        QCOMPARE(log.count("INFO", "app", failed), 0);
        QCOMPARE(QLocale().language(), QLocale::English);
        QCOMPARE(QLocale().toString(QDate(2027, 1, 5), QStringLiteral("d MMMM")),
                 QStringLiteral("5 January"));
    }

    // The first run stores reason 1 and ends completely before the second begins. The second start
    // reports it as the previous reason and has its own at 0, so an old reason is not mistaken for
    // a new one.
    void previousStopReasonIsReadOnce()
    {
        {
            RecordingSteps steps;
            auto app = makeApp(&steps);
            QVERIFY(app->init());
            cvd::config::setAppStopReason(1);
            QVERIFY(app->saveSettings(0));
            app->finish();
        }
        RecordingSteps steps;
        auto app = makeApp(&steps);
        QVERIFY(app->init());
        QCOMPARE(cvd::config::previousStopReason(), quint8(1));
        QCOMPARE(cvd::config::appStopReason(), quint8(0));
        app->finish();
    }

    void recentEmojiOutliveTheRun()
    {
        cvd::gui::EmojiPtr picked = nullptr;
        {
            RecordingSteps steps;
            auto app = makeApp(&steps);
            QVERIFY(app->init());
            picked = cvd::gui::emojiListForSection(0)->at(5);
            for (int i = 0; i < 3; ++i) {
                cvd::gui::recordEmojiUse(picked);
            }
            app->finish();
        }
        // Empties the list in memory, which would otherwise survive between the two runs in one
        // process. The check that follows confirms that the picked emoji is no longer first, so
        // its return after init must come from what finish saved.
        cvd::gui::initRecentEmoji(QByteArray());
        QVERIFY(cvd::gui::emojiListForSection(-1)->first() != picked);
        RecordingSteps steps;
        auto app = makeApp(&steps);
        QVERIFY(app->init());
        QCOMPARE(cvd::gui::emojiListForSection(-1)->first(), picked);
        app->finish();
    }

    // Walks through the lock states in order: without a passcode lock() has no effect, with one it
    // locks and shows the lock screen, and a repeated lock() is only logged. The refused change to
    // "9999" is proved by "1234" still unlocking afterwards.
    void lockAndPasscode()
    {
        RecordingSteps steps;
        auto app = makeApp(&steps);
        QVERIFY(app->init());
        LogCapture log(1);
        app->lock();
        QVERIFY(!app->isLocked());
        app->setLocalPasscode(QStringLiteral("1234"));
        QVERIFY(app->hasPasscode());
        app->lock();
        QVERIFY(app->isLocked());
        QVERIFY(steps.calls.contains(QStringLiteral("lock screen")));
        app->lock();
        QCOMPARE(log.count("WARN", "app", QStringLiteral("already locked")), 1);
        app->setLocalPasscode(QStringLiteral("9999"));
        QCOMPARE(
            log.count("ERROR", "app", QStringLiteral("unable to set local passcode, because app is locked")),
            1);
        QVERIFY(app->unlock(QStringLiteral("1234")));
        app->clearPasscode();
        QVERIFY(!app->hasPasscode());
        app->finish();
    }

    // An accepted message has a word beginning with "open", one comma and a link in the program's
    // own scheme, whose path is split at the slashes: "org/12/joinchat/AbC9" gives four parts. A
    // further comma, another scheme or other text leaves the pending link empty.
    void messages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<bool>("activates");
        QTest::newRow("wakeup") << "wakeup" << QStringList() << true;
        QTest::newRow("open") << "open,corvani:///org/12/joinchat/AbC9"
                              << QStringList{"org", "12", "joinchat", "AbC9"} << false;
        QTest::newRow("open and more letters") << "openlink,corvani:///confirm-auth-email/T0K"
                                               << QStringList{"confirm-auth-email", "T0K"} << false;
        QTest::newRow("comma in the link") << "open,corvani:///org/12/a,b" << QStringList() << false;
        QTest::newRow("other scheme") << "open,https://example.org/x" << QStringList() << false;
        QTest::newRow("other text") << "hello" << QStringList() << false;
    }

    void messages()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, parts);
        QFETCH(bool, activates);
        RecordingSteps steps;
        auto app = makeApp(&steps);
        app->onAppMessageReceived(message);
        QCOMPARE(cvd::pendingAppLink().parts(), parts);
        QCOMPARE(steps.calls.contains(QStringLiteral("activate")), activates);
    }

    // The instance that restarts the program, or crashed, still holds the lock for a moment: the
    // new start waits for it; any other start leaves the running instance alone.
    void handOverWaitsForTheLock_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<bool>("takesOver");
        QTest::newRow("start") << QByteArrayList() << false;
        QTest::newRow("restart") << QByteArrayList{"restart"} << true;
        QTest::newRow("crash") << QByteArrayList{"crash", "100"} << true;
    }

    // The lock path must be the one init uses. With "restart", init finds the lock taken, its look
    // at the file wakes the helper thread, the lock is released and the waiting start takes it. A
    // plain start returns false, so no step is recorded and finish is not called.
    void handOverWaitsForTheLock()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(bool, takesOver);
        RecordingSteps steps;
        // The inner scope joins the helper thread before the remaining checks, so its lock is
        // certainly gone by the time finish runs.
        auto app = makeApp(&steps, arguments);
        {
            DyingInstance dying(runtimePath() + QStringLiteral("/Corvani.lock"));
            QVERIFY(dying.holdsLock());
            QCOMPARE(app->init(), takesOver);
        }
        QCOMPARE(steps.calls.contains(QStringLiteral("platform")), takesOver);
        if (takesOver) {
            app->finish();
        }
    }

    void commandLineLinkIsPending()
    {
        RecordingSteps steps;
        auto app = makeApp(&steps, {"--open", "corvani:///org/7/calls/xyz", "restart"});
        QVERIFY(app->init());
        QCOMPARE(cvd::pendingAppLink().kind(), qint32(cvd::AppLink::Call));
        // The word "restart" puts a wait in front of the usual first step; a plain start, as in
        // startsInOrder, begins with "platform".
        QCOMPARE(steps.calls.first(), QStringLiteral("wait 1000"));
        app->finish();
    }

    // A chosen scale of 3 goes straight to the style and to the scale index, and the log line of
    // the automatic choice must not appear. The scale is set back to 0 at the end because the
    // settings object is shared with later tests.
    void fixedScaleSkipsTheScreen()
    {
        RecordingSteps steps;
        auto app = makeApp(&steps);
        cvd::config::appSettings().setScale(3);
        LogCapture log(1);
        QVERIFY(app->initGui());
        QCOMPARE(steps.calls, (QStringList{"style 3", "window"}));
        QCOMPARE(cvd::config::uiScaleIndex(), quint8(3));
        QCOMPARE(log.count("INFO", "app", QStringLiteral("auto scale, dpi(96), scale(1)")), 0);
        cvd::config::appSettings().setScale(0);
    }

    void mainWindowStateSchedulesPresence()
    {
        RecordingSteps steps;
        auto app = makeApp(&steps);
        QVERIFY(app->initGui());
        // initGui records steps of its own, and clearing them leaves just the reaction to the
        // signal.
        steps.calls.clear();
        emit cvd::gui::UiFacade::instance()->mainWndStateChanged();
        QCOMPARE(steps.calls, QStringList{QStringLiteral("presence 1000")});
    }

    // The rows pin the points where the step changes: 108 dpi still gives 1 and 120 gives 2, 132
    // stays at 2 and 144 gives 3, 168 stays at 3 and 192 gives 4. With a ratio of 2, 192 dpi gives
    // 1, the same as 96 dpi at a ratio of 1. The literals must match the column types, hence the f
    // on the dpi values.
    void autoScale_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<float>("dpi");
        QTest::addColumn<int>("step");
        QTest::newRow("96 dpi") << 1.0 << 96.0f << 1;
        QTest::newRow("108 dpi") << 1.0 << 108.0f << 1;
        QTest::newRow("120 dpi") << 1.0 << 120.0f << 2;
        QTest::newRow("132 dpi") << 1.0 << 132.0f << 2;
        QTest::newRow("144 dpi") << 1.0 << 144.0f << 3;
        QTest::newRow("168 dpi") << 1.0 << 168.0f << 3;
        QTest::newRow("192 dpi") << 1.0 << 192.0f << 4;
        QTest::newRow("high density") << 2.0 << 192.0f << 1;
    }

    void autoScale()
    {
        QFETCH(qreal, ratio);
        QFETCH(float, dpi);
        QFETCH(int, step);
        QCOMPARE(CVApp::autoScaleStep(ratio, dpi), step);
    }
};

// The tests build their own application objects, so the runner must not create one as well. The
// moc file is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_APPLESS_MAIN(TestCVApp)
#include "tst_cvapp.moc"
