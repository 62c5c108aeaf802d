/*
 * Runs the program's host, application manager and updater in one process and checks what they
 * leave behind: uploads at a local collector, lines in the log, and boxes in the main window.
 * init() starts a new collector for each row, points the deployment settings at it and builds the
 * host before the manager that uses it. Cases that look at boxes must call showMainWindow() first,
 * since openBox() searches that window's overlay. The log sender and the updater are process-wide
 * instances that outlast a case, so cases follow their state and signals instead of creating them.
 */
#include "app/apphost.h"
#include "app/appservices.h"
#include "app/crash/applogsender.h"
#include "app/cvapp.h"
#include "app/update/appupdater.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "core/applog.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "devserver/discovery/collectorstandin.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/messagebox.h"
#include "recordingsteps.h"
#include "tests/rpc/rpcfixture.h"
#include "tests/support/logcapture.h"
#include "tests/support/trustedidentity.h"
#include "tl/generated/tl.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using cvd::AppLogSender;
using cvd::devserver::CollectorStandIn;

namespace {

// An upper limit of 20 seconds; a wait ends as soon as its condition holds, so only a failing case
// takes this long.
constexpr int WaitMs = 20000;

} // namespace

// The process-wide services as the program wires them: the log upload with its boxes, the update
// check on wake-up and the updater's restart through the application manager.
class TestAppServices : public QObject
{
    Q_OBJECT

private:
    // The data path, the install path and the log file all lie in this directory, which keeps the
    // run away from a real installation. It is removed with the test object, after
    // cleanupTestCase() has closed the log.
    QTemporaryDir m_root;
    // Qt's application classes keep referring to argc and argv, so both have to live as long as
    // m_app.
    int m_argc = 1;
    char m_program[8] = "corvani";
    char* m_argv[2] = {m_program, nullptr};
    RecordingSteps m_steps;
    std::unique_ptr<cvd::CVApp> m_app;
    // Made and trusted once, then used by the collector of every case, so trust need not be set up
    // again for each row.
    cvd::devserver::TlsIdentity m_identity;
    std::unique_ptr<CollectorStandIn> m_collector;
    std::unique_ptr<TestNetworkService> m_service;
    std::unique_ptr<cvd::AppHost> m_host;
    std::unique_ptr<cvd::base::CVAppManager> m_manager;

    // The program's main window, made and shown for the test.
    static cvd::gui::MainWindow* showMainWindow()
    {
        // The facade keeps the window, and cleanup() has it destroyed, so callers must not delete
        // it. The result is null when the window could not be made, which they check before going
        // on.
        cvd::gui::UiFacade* facade = cvd::gui::UiFacade::instance();
        if (!facade->createMainWindow()) {
            return nullptr;
        }
        facade->showMainWindow();
        return qobject_cast<cvd::gui::MainWindow*>(facade->mainWindow());
    }

    // The message box open in the window's overlay; null when there is none.
    static cvd::gui::MessageBox* openBox(const cvd::gui::MainWindow* window)
    {
        // Each step can come up empty: no overlay yet, no open dialog, or a dialog that is not a
        // message box, for which the cast gives null.
        const cvd::gui::OverlayLayer* layer = window->overlayLayer();
        const cvd::gui::DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
        return holder != nullptr ? qobject_cast<cvd::gui::MessageBox*>(holder->dialog()) : nullptr;
    }

    void useDeployment(const QString& collector, const QString& feed)
    {
        // Starts from the built-in settings so that everything but the two addresses keeps its
        // usual value. The result replaces the settings of the whole process, so each init() has
        // to set it again for its own collector.
        cvd::config::DeploymentSettings settings = cvd::config::DeploymentSettings::builtIn();
        settings.logCollectorUrl = collector;
        settings.updateFeedUrl = feed;
        cvd::config::DeploymentSettings::setCurrent(settings);
    }

private slots:
    // The paths are set before any service starts, and the log file is opened because its content
    // is what an upload sends. The styles are loaded last, ready for the cases that show a window.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_app = std::make_unique<cvd::CVApp>(m_argc, m_argv, &m_steps);
        cvd::config::setAppDataPath(m_root.filePath(QStringLiteral("data")));
        cvd::config::setInstallFolder(m_root.filePath(QStringLiteral("install")));
        QVERIFY(cvd::AppLog::instance()->openFile(0, m_root.filePath(QStringLiteral("Corvani.log"))));
        // The identity covers both the host name and the loopback address, so a connection can be
        // verified by either.
        m_identity = cvd::devserver::TlsIdentity::create({QStringLiteral("localhost")},
                                                         {QHostAddress(QHostAddress::LocalHost)});
        QVERIFY(!m_identity.isNull());
        trustIdentity(m_identity);
        // The scale has to be set first, as the resources are loaded for the style that is current
        // at that moment.
        cvd::gui::setGuiStyle(1.0f);
        cvd::gui::loadStyleResources(cvd::gui::guiStyle());
    }

    void cleanupTestCase()
    {
        cvd::AppLog::instance()->closeFile();
        m_app.reset();
    }

    void init()
    {
        // The collector has to be running before its address goes into the settings, and the
        // settings have to be in place before a case starts an upload.
        m_collector = std::make_unique<CollectorStandIn>(m_identity);
        QVERIFY(m_collector->start(QHostAddress(QHostAddress::LocalHost)));
        useDeployment(m_collector->baseUrl(), QString());
        m_service = std::make_unique<TestNetworkService>();
        m_host = std::make_unique<cvd::AppHost>(m_app.get());
        m_manager = std::make_unique<cvd::base::CVAppManager>(m_host.get(), m_service.get());
    }

    void cleanup()
    {
        // The windows go first, while the host and the manager that their boxes report to still
        // exist. The manager follows before the host and the network service, whose bare pointers
        // it was given.
        cvd::gui::UiFacade::instance()->destroyWindows();
        m_manager.reset();
        m_host.reset();
        m_service.reset();
        m_collector.reset();
    }

    // The log's id is made of "uid-", the account id or "unknown", and "-crash" when the upload
    // follows a crash. So account 12345 after a crash gives "uid-12345-crash", and no account
    // without a crash gives "uid-unknown". The last row has the collector answer 500, which must
    // end in the error text.
    void sendsTheLog_data()
    {
        QTest::addColumn<qint64>("accountId");
        QTest::addColumn<bool>("afterCrash");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("logId");
        QTest::addColumn<QString>("box");
        const QString sent = QStringLiteral("message: Log file was successfully sent to Corvani team.");
        QTest::newRow("after a crash")
            << qint64(12345) << true << 200 << QByteArray("uid-12345-crash") << sent;
        QTest::newRow("asked by the user")
            << qint64(12345) << false << 200 << QByteArray("uid-12345") << sent;
        QTest::newRow("no account") << qint64(0) << true << 200 << QByteArray("uid-unknown-crash") << sent;
        QTest::newRow("collector fails") << qint64(0) << false << 500 << QByteArray("uid-unknown")
                                         << QStringLiteral("error message: Failed to send log file.");
    }

    void sendsTheLog()
    {
        QFETCH(qint64, accountId);
        QFETCH(bool, afterCrash);
        QFETCH(int, status);
        QFETCH(QByteArray, logId);
        QFETCH(QString, box);
        // Declared outside the branch so that the account is still there while the log is sent. It
        // goes at the end of the row, so a row with id 0 really runs without an account.
        std::unique_ptr<cvd::base::AccountManager> accounts;
        if (accountId != 0) {
            accounts = std::make_unique<cvd::base::AccountManager>(m_host.get());
            tl::TL_account account;
            account.id = accountId;
            accounts->setAccount(account);
        }
        m_collector->setStatuses({status});
        // Written before the upload starts, so that finding it in the uploaded text shows that the
        // current log was sent.
        cvd::log("app", cvd::LogLevel::Info, 0, "a line before the upload");

        AppLogSender* sender = AppLogSender::instance();
        QVERIFY(sender != nullptr);
        // Connected before sendLog() so that no change of state is missed.
        QSignalSpy spy(sender, &AppLogSender::stateChanged);
        LogCapture capture;
        cvd::sendLog(afterCrash);
        // A change of state need not be the last one, so the state is asked again after each
        // signal. If the upload has already ended, the loop is not entered.
        while (sender->state() == AppLogSender::Uploading) {
            QVERIFY(spy.wait(WaitMs));
        }
        QCOMPARE(m_collector->uploads().size(), 1);
        const CollectorStandIn::Upload upload = m_collector->uploads().first();
        // The first part of the upload carries the log's id and the second the log itself.
        QCOMPARE(upload.parts.at(0).body, logId);
        QVERIFY(upload.parts.at(1).body.contains("a line before the upload"));
        // No window is shown in this case, so the box is recognized by the line it leaves in the
        // log. Lines are trimmed because a captured one may end in a line break.
        QVERIFY2(std::any_of(capture.lines().cbegin(), capture.lines().cend(),
                             [&](const QString& line) { return line.trimmed().endsWith(box); }),
                 qPrintable(capture.lines().join(QString())));
        // The sender has to remain the same instance after an upload, so that a later one can use
        // it.
        QCOMPARE(AppLogSender::instance(), sender);
    }

    void boxIdsStayOffTheLog_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("said");
        QTest::newRow("message") << false << QStringLiteral("message: Unable to delete account right now.");
        QTest::newRow("error message") << true << QStringLiteral("error message: Failed to delete account");
    }

    // A box's text reaches the log; the id that tells one box from another does not.
    void boxIdsStayOffTheLog()
    {
        QFETCH(bool, error);
        QFETCH(QString, said);
        // Takes all that follows the first ": ", so "error message: Failed to delete account"
        // leaves "Failed to delete account". The row thus gives both the logged line and the box's
        // text.
        const QString text = said.section(QStringLiteral(": "), 1);
        const QString id = QStringLiteral("dlg_failed_delete_account");
        cvd::gui::MainWindow* window = showMainWindow();
        QVERIFY(window != nullptr);
        // The capture starts once the window is up, so that the lines checked below are those of
        // the box and not of the window's start.
        const LogCapture log;
        if (error) {
            m_host->showErrorMessage(text, id);
        } else {
            m_host->showMessage(text, id);
        }
        QVERIFY(log.contains(error ? "WARN" : "INFO", "app", said));
        // Every captured line is searched, as the id could also slip out in a line other than the
        // box's own.
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(id), qPrintable(line));
        }
        const cvd::gui::MessageBox* box = openBox(window);
        QVERIFY(box != nullptr);
        // The id is kept off the log but must still be on the box, where the program uses it to
        // tell boxes apart.
        QCOMPARE(box->text(), text);
        QCOMPARE(box->dialogId(), id);
    }

    // Only the change from asleep to awake starts a check. Falling asleep logs nothing, and
    // repeating either state adds nothing, so four calls leave a single warning. The warning
    // serves as the sign that a check was tried.
    void checksForUpdatesOnWakeUp()
    {
        LogCapture capture;
        const QString noFeed = QStringLiteral("autoupdate url not found (seems dev version)");
        m_app->setSleeping(true);
        m_app->setSleeping(true);
        QCOMPARE(capture.count("WARN", "app::updater", noFeed), 0);
        m_app->setSleeping(false);
        m_app->setSleeping(false);
        QCOMPARE(capture.count("WARN", "app::updater", noFeed), 1);
    }

    void updateRestartStopsTheManager()
    {
        // The manager has to be active first; otherwise the Stopped state below would say nothing
        // about the signal.
        QVERIFY(m_manager->activate());
        cvd::autoupdate::AppUpdater* updater = cvd::autoupdate::AppUpdater::instance();
        QVERIFY(updater != nullptr);
        // The signal is sent by hand, so the path from the updater to the manager is tested
        // without a download. The stop reason is what tells this exit from an ordinary one.
        emit updater->restartRequested();
        QCOMPARE(m_manager->state(), cvd::base::CVAppManager::Stopped);
        QCOMPARE(cvd::config::appStopReason(), quint8(cvd::AppExitReasons::UpdateRestart));
    }

    void crashLogOfferNeedsConsent_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes sends") << true;
        QTest::newRow("no sends nothing") << false;
    }

    // Nothing may be uploaded while the question is open, and only the accepting button may start
    // the upload.
    void crashLogOfferNeedsConsent()
    {
        QFETCH(bool, yes);
        cvd::gui::MainWindow* window = showMainWindow();
        QVERIFY(window != nullptr);
        m_host->offerCrashLog(QStringLiteral("Send the log?"));
        cvd::gui::MessageBox* box = openBox(window);
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("Send the log?"));
        QVERIFY(box->isAttention());
        QCOMPARE(box->acceptText(), QStringLiteral("Yes"));
        QCOMPARE(box->cancelText(), QStringLiteral("No"));
        QCOMPARE(m_collector->uploads().size(), 0);

        QTest::mouseClick(yes ? box->holder()->acceptButton() : box->holder()->cancelButton(),
                          Qt::LeftButton);
        AppLogSender* sender = AppLogSender::instance();
        QSignalSpy spy(sender, &AppLogSender::stateChanged);
        // After "no" the sender is not uploading, so the loop is passed over and the count is
        // checked at once. After "yes" it waits for the upload to end.
        while (sender->state() == AppLogSender::Uploading) {
            QVERIFY(spy.wait(WaitMs));
        }
        QCOMPARE(m_collector->uploads().size(), yes ? 1 : 0);
        if (yes) {
            // This case signs in no account, so the id is the one from the "no account" row of
            // sendsTheLog().
            QCOMPARE(m_collector->uploads().first().parts.at(0).body, QByteArray("uid-unknown-crash"));
        }
    }

    // A stream stopped at a newer server offers the update check once; yes takes the tray menu's
    // update check.
    void aNewerServerOffersTheUpdateCheckOnce_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes checks") << true;
        QTest::newRow("no checks nothing") << false;
    }

    // The second offer must stay silent after either answer. The window and the manager are made
    // anew for the next row, which expects its first offer to open a box again.
    void aNewerServerOffersTheUpdateCheckOnce()
    {
        QFETCH(bool, yes);
        cvd::gui::MainWindow* window = showMainWindow();
        QVERIFY(window != nullptr);
        // The spy is in place before the offer, so a check requested without the user's answer
        // would be counted too.
        QSignalSpy checks(window, &cvd::gui::MainWindow::updateCheckRequested);
        m_manager->offerUpdateForNewerServer();
        cvd::gui::MessageBox* box = openBox(window);
        QVERIFY(box != nullptr);
        QVERIFY(box->text().startsWith(QStringLiteral("The server is newer than this version of Corvani")));
        QCOMPARE(box->acceptText(), QStringLiteral("Yes"));
        QCOMPARE(box->cancelText(), QStringLiteral("No"));
        QTest::mouseClick(yes ? box->holder()->acceptButton() : box->holder()->cancelButton(),
                          Qt::LeftButton);
        QCOMPARE(checks.size(), yes ? 1 : 0);
        // The box may still be closing after the click. Without this wait the check after the
        // second offer could find the old box and take it for a new one.
        QVERIFY(QTest::qWaitFor([&] { return openBox(window) == nullptr; }, WaitMs));
        m_manager->offerUpdateForNewerServer();
        QCOMPARE(openBox(window), nullptr);
        QCOMPARE(checks.size(), yes ? 1 : 0);
    }

    void updaterReachesTheMainWindow()
    {
        // The updater outlasts a case, so the old instance is dropped to start without the state
        // that earlier cases left in it.
        cvd::autoupdate::AppUpdater::deleteInstance();
        cvd::gui::MainWindow* window = showMainWindow();
        QVERIFY(window != nullptr);
        cvd::autoupdate::AppUpdater* updater = cvd::autoupdate::AppUpdater::instance();
        QVERIFY(updater != nullptr);

        // 50 of 200 bytes is a quarter, hence the 25% in the action's text.
        emit updater->notifyDownloadProgress(50, 200);
        QCOMPARE(window->updatesAction()->text(), QStringLiteral("Downloading Updates 25%"));
        emit updater->readyToUpdate(QStringLiteral("1.40.0 (5000)"), false);
        cvd::gui::MessageBox* box = openBox(window);
        QVERIFY(box != nullptr);
        QCOMPARE(box->dialogId(), QStringLiteral("dlg_autoupdate_install"));

        // The window's answers reach the updater: this one has nothing downloaded to install, and
        // no feed to check.
        LogCapture capture;
        // Accepting makes the updater try to install. As nothing was downloaded it ends in Failed,
        // and the logged refusal shows that the click got through to it.
        QTest::mouseClick(box->holder()->acceptButton(), Qt::LeftButton);
        QCOMPARE(updater->state(), cvd::autoupdate::Failed);
        QVERIFY(capture.lines().join(QString()).contains(
            QStringLiteral("incorrect state for update installation (0)")));
        window->updatesAction()->trigger();
        // The capture has run since before the install was accepted, so a count of one also shows
        // that the install attempt did not start a check of its own.
        QCOMPARE(capture.count("WARN", "app::updater",
                               QStringLiteral("autoupdate url not found (seems dev version)")),
                 1);
        // What the user asked for was not done, and the box says so.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // While the install box closes and the new one opens, openBox() can give null or
                // the old box. Comparing the text lets the wait pass over both.
                const cvd::gui::MessageBox* shown = openBox(window);
                return shown != nullptr &&
                       shown->text() == QStringLiteral("Updates are not checked in this build.");
            },
            WaitMs));
    }

    void inputAndActivationEvaluatePresence_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("mouse press") << "press";
        QTest::newRow("key press") << "key";
        QTest::newRow("application activated") << "activate";
    }

    // Each row begins with no presence and needs only that the event changes it; which presence
    // results is left open.
    void inputAndActivationEvaluatePresence()
    {
        QFETCH(QString, event);
        cvd::gui::MainWindow* window = showMainWindow();
        QVERIFY(window != nullptr);
        // The connection is set before the event, and the next check shows that being connected
        // does not change the presence by itself.
        m_service->currentState = cvd::NetworkService::Connected;
        QCOMPARE(m_manager->presence(), cvd::base::CVAppManager::PresenceNone);
        if (event == QLatin1String("press")) {
            QTest::mousePress(window, Qt::LeftButton, {}, QPoint(100, 100));
        } else if (event == QLatin1String("key")) {
            QTest::keyClick(window, Qt::Key_A);
        } else {
            QEvent activate(QEvent::ApplicationActivate);
            // sendEvent() delivers before it returns, so the presence can be checked right after
            // it, without depending on the desktop to activate the program.
            QCoreApplication::sendEvent(QCoreApplication::instance(), &activate);
        }
        QVERIFY(m_manager->presence() != cvd::base::CVAppManager::PresenceNone);
    }
};

// No application object is made here, as initTestCase() constructs the program's own and
// cleanupTestCase() destroys it.
QTEST_APPLESS_MAIN(TestAppServices)
#include "tst_appservices.moc"
