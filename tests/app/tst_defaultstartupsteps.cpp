// The program's own start-up steps, as far as they wire subsystems to each other.
#include "app/cvapp.h"
#include "app/defaultstartupsteps.h"
#include "base/calls/callsmanager.h"
#include "base/manager/accountmanager.h"
#include "base/objects/calendarexport.h"
#include "base/objects/filesloader.h"
#include "base/objects/httploader.h"
#include "base/objects/photolocal.h"
#include "base/updates/accountupdateshandler.h"
#include "calls/callsengine.h"
#include "core/globalconfig.h"
#include "gui/creation/invitationdialog.h"
#include "gui/creation/organizationsdialog.h"
#include "gui/creation/registerinorganizationdialog.h"
#include "gui/screens/dummyscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/notificationpopup.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/startupqrcodeauthpage.h"
#include "gui/startup/startupscreen.h"
#include "gui/style/imagehelpers.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "mmedia/callrecord/callsrecorder.h"
#include "mmedia/callrecord/callsvideocombiner.h"
#include "platform/linux/xdgemailcomposer.h"
#include "platform/notifications/notificationsmanager.h"
#include "platform/outlookmail.h"
#include "recordingsteps.h"
#include "tests/rpc/rpcfixture.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace cvd;

// Each test builds its own application and its own DefaultStartupSteps and runs just the steps its
// subject needs. Where steps are taken down with cleanUp, the last made goes first: windows, then
// the account manager, then the application manager. The subsystems are reached through
// process-wide instances and config, so whatever a test leaves there is still there for the next
// one.
class TestDefaultStartupSteps : public QObject
{
    Q_OBJECT

private:
    // Members rather than locals because a Qt application object keeps referring to argc and argv
    // for as long as it lives, and the tests build their CVApp from these.
    int m_argc = 1;
    char m_program[8] = "corvani";
    char* m_argv[2] = {m_program, nullptr};
    QTemporaryDir m_data;

    // Goes through the top-level widgets for a pop-up that is on screen and returns null when
    // there is none. Callers ask again each time rather than keep the pointer, since the pop-up
    // may be replaced or hidden between two looks.
    static gui::NotificationPopup* shownPopup()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* popup = qobject_cast<gui::NotificationPopup*>(widget); popup && popup->isVisible()) {
                return popup;
            }
        }
        return nullptr;
    }

private slots:
    // Without a session bus the program's notifications show in its own pop-up.
    void initTestCase() { qunsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    // A meeting mailed from the calendar goes to the mail program only when it is available.
    void calendarMailChecksTheMailProgram_data()
    {
        QTest::addColumn<bool>("available");
        QTest::newRow("available") << true;
        QTest::newRow("not available") << false;
    }

    // The row's flag goes into a composer whose launcher notes the program's name instead of
    // starting it. With true, mailEventFile has to return true and leave one entry in runs; with
    // false, it has to return false and leave runs empty.
    void calendarMailChecksTheMailProgram()
    {
        QFETCH(bool, available);
        QVERIFY(m_data.isValid());
        config::setAppDataPath(m_data.path());
        RecordingSteps recording;
        // The application gets the recording steps, not the real ones below, so the real steps run
        // only where the test calls them.
        CVApp app(m_argc, m_argv, &recording);
        TestNetworkService network;
        DefaultStartupSteps steps;
        QVERIFY(steps.createAppManager(&app, &network));
        QStringList runs;
        // Set after the manager's step, so that this composer is the one in place when the event
        // is mailed, whatever the step has set.
        platform::setMailComposer(std::make_unique<platform::XdgEmailComposer>(
            available, [&runs](const QString& program, const QStringList&) {
                runs.append(program);
                return true;
            }));
        const QString event = base::calendar::eventText(17, 86400, QStringLiteral("Review"), 100);
        QCOMPARE(base::calendar::mailEventFile(QStringLiteral("a@example.org"), QStringLiteral("Invitation"),
                                               QStringLiteral("Join us"), event),
                 available);
        QCOMPARE(runs.size(), available ? 1 : 0);
        steps.cleanUp(StartupSteps::Cleanup::AppManager);
        // The composer in place refers to the local runs, so it is replaced before runs is
        // destroyed.
        platform::setMailComposer(std::make_unique<platform::XdgEmailComposer>(false));
    }

    // The media objects' downloads and HTTP loads start in the program.
    void theTransfersAreInstalled()
    {
        QVERIFY(m_data.isValid());
        config::setAppDataPath(m_data.path());
        // The factories are process-wide and an earlier test has already run createAppManager.
        // Emptying both first means that the transfers below can only come from factories this
        // call installs.
        base::FilesLoader::setFactory({});
        base::HttpLoadManager::instance()->setFactory({});
        RecordingSteps recording;
        CVApp app(m_argc, m_argv, &recording);
        TestNetworkService network;
        DefaultStartupSteps steps;
        QVERIFY(steps.createAppManager(&app, &network));
        QVERIFY(base::FilesLoader::create({3, 7, 9, 0}, 10, QString(), 0, {}) != nullptr);
        QVERIFY(base::HttpLoadManager::instance()->load(QStringLiteral("https://example.invalid/a.gif"), {},
                                                        {}, 1000) != nullptr);
        steps.cleanUp(StartupSteps::Cleanup::AppManager);
    }

    // The calls step installs the engine as the process's calls manager, also when the library
    // does not start, so that the updates reach it.
    void callsStepInstallsTheEngine()
    {
        RecordingSteps recording;
        CVApp app(m_argc, m_argv, &recording);
        DefaultStartupSteps steps;
        steps.initializeCalls();
        QCOMPARE(calls::CallsManager::instance(),
                 static_cast<calls::CallsManager*>(calls::CallsEngine::instance()));
        steps.cleanUp(StartupSteps::Cleanup::CallsManager);
        QCOMPARE(calls::CallsEngine::instance()->currentCall().state(), CallStates::INACTIVE);
        steps.cleanUp(StartupSteps::Cleanup::CallsLibrary);
    }

    // With the style applied the photos' variants are drawn by the toolkit's image helpers.
    void photoEffectsAreTheToolkits()
    {
        RecordingSteps recording;
        CVApp app(m_argc, m_argv, &recording);
        DefaultStartupSteps steps;
        steps.applyStyle(1);
        QImage stripes(64, 48, QImage::Format_RGB32);
        // Cells 3 pixels wide and 5 high alternate between two colours: (0, 0) sums to 0 and is
        // light, (3, 0) sums to 1 and is blue, (3, 5) sums to 2 and is light again. The detail
        // matters, because a picture of one colour would look the same blurred or not.
        for (int y = 0; y < stripes.height(); ++y) {
            for (int x = 0; x < stripes.width(); ++x) {
                stripes.setPixel(x, y, (x / 3 + y / 5) % 2 != 0 ? 0xff2040c0 : 0xffe0d0a0);
            }
        }
        base::PhotoLocal photo(1, QPixmap::fromImage(stripes));
        // Images of different formats do not compare equal, so the variant is brought to one fixed
        // format. The circle and the rounded images are compared just as the helpers leave them,
        // which means the helpers have to hand them over in this format too.
        const auto variant = [&photo](uint flags) {
            return photo.pixmap(64, 48, flags).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const QImage plain = photo.pixmap(64, 48, 0).toImage();
        QCOMPARE(variant(base::AbstractPhoto::Blur),
                 gui::blurImage(plain).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // cutImageToCircle and roundImageCorners change their argument, so each works on a copy
        // and plain stays whole for the next comparison.
        QImage circle = plain;
        gui::cutImageToCircle(circle);
        QCOMPARE(variant(base::AbstractPhoto::Circle), circle);
        for (const int mask : {0, 1}) {
            QImage rounded = plain;
            gui::roundImageCorners(rounded, mask);
            QCOMPARE(variant(mask == 0 ? base::AbstractPhoto::RoundedCorners
                                       : base::AbstractPhoto::RoundedCornersSmall),
                     rounded);
        }
    }

    // The organization buttons' opener shows the communities of the signed-in account, and a new
    // invitation shows the invitation, whose "Accept" leads to the registration.
    void communityDialogsComeWithTheProgram()
    {
        RecordingSteps recording;
        CVApp app(m_argc, m_argv, &recording);
        QVERIFY(m_data.isValid());
        config::setAppDataPath(m_data.path());
        TestNetworkService network;
        DefaultStartupSteps steps;
        steps.applyStyle(1);
        QVERIFY(steps.createAppManager(&app, &network));
        QVERIFY(steps.createAccountManager());
        QVERIFY(steps.createMainWindow());
        auto* window = qobject_cast<gui::MainWindow*>(gui::UiFacade::instance()->mainWindow());
        window->resize(1000, 700);
        window->show();
        // Gives the dialog now in the overlay, or null when there is no overlay, no open holder or
        // only a holder that is already finished. The last case keeps a dialog on its way out from
        // being taken for the next one.
        const auto open = [window]() -> gui::Dialog* {
            const gui::OverlayLayer* layer = window->overlayLayer();
            const gui::DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
            return holder != nullptr && !holder->isFinished() ? holder->dialog() : nullptr;
        };

        // The update further down carries only the id 60. This entry has the same id and is set on
        // the account beforehand, so the invitation has an organization to refer to.
        auto account = tl::Ptr<tl::TL_account>::create();
        account->id = 1001;
        auto invited = tl::Ptr<tl::organization::TL_organization>::create();
        invited->id = 60;
        invited->name = QStringLiteral("Night School");
        invited->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        invited->registrationState =
            tl::Ptr<tl::organization::TL_registrationStateRegistrationInvited>::create();
        account->invitedOrganizations.append(invited);
        base::AccountManager::instance()->setAccount(*account);
        gui::UiFacade::instance()->showOrganizationsDialog();
        QVERIFY(qobject_cast<gui::OrganizationsDialog*>(open()) != nullptr);
        open()->finish();

        auto* handler =
            dynamic_cast<base::AccountUpdatesHandler*>(base::AccountManager::instance()->updatesHandler());
        QVERIFY(handler != nullptr);
        tl::updates::TL_accountUpdateNewInvitation update;
        update.organizationId = 60;
        handler->process(update);
        QTRY_VERIFY(qobject_cast<gui::InvitationDialog*>(open()) != nullptr);
        auto* invitation = qobject_cast<gui::InvitationDialog*>(open());
        QTest::mouseClick(invitation->acceptButton(), Qt::LeftButton, {},
                          invitation->acceptButton()->rect().center());
        // The pointer to the invitation is not used after the click, because accepting may already
        // have removed it; open() is asked afresh.
        QTRY_VERIFY(qobject_cast<gui::RegisterInOrganizationDialog*>(open()) != nullptr);
        steps.cleanUp(StartupSteps::Cleanup::Windows);
        steps.cleanUp(StartupSteps::Cleanup::AccountManager);
        steps.cleanUp(StartupSteps::Cleanup::AppManager);
    }

    // Without an authorization the sign-in screen and its first page are made, hidden, once the
    // placeholder is on screen, and the switch shows them; signed in, nothing is made ahead.
    void signInScreenMadeWhileConnecting_data()
    {
        QTest::addColumn<qint32>("expiresAt");
        QTest::addColumn<bool>("made");
        QTest::newRow("no authorization") << qint32(-1) << true;
        QTest::newRow("signed in") << qint32(2000000000) << false;
    }

    void signInScreenMadeWhileConnecting()
    {
        QFETCH(qint32, expiresAt);
        QFETCH(bool, made);
        RecordingSteps recording;
        CVApp app(m_argc, m_argv, &recording);
        QVERIFY(m_data.isValid());
        config::setAppDataPath(m_data.path());
        // The row's value is in place before any step runs, because the choice to make the sign-in
        // screen depends on it. The old value comes back at the end, since config outlives the
        // test.
        const qint32 expiredBefore = std::exchange(config::currentAuthKey().expiresAt, expiresAt);
        TestNetworkService network;
        DefaultStartupSteps steps;
        steps.applyStyle(1);
        QVERIFY(steps.createAppManager(&app, &network));
        QVERIFY(steps.createMainWindow());
        auto* window = qobject_cast<gui::MainWindow*>(gui::UiFacade::instance()->mainWindow());
        window->resize(1000, 700);
        window->switchToScreen(ScreenId::Placeholder);
        auto* placeholder = window->findChild<gui::DummyScreen*>();
        QVERIFY(placeholder != nullptr);
        // The spy is connected before the window is shown, otherwise the first paint could go
        // unnoticed. The check after it fixes the starting point: no sign-in screen exists before
        // that paint.
        QSignalSpy painted(placeholder, &gui::DummyScreen::firstPainted);
        QVERIFY(window->findChild<gui::StartupScreen*>() == nullptr);
        window->show();
        QVERIFY(painted.wait());
        // Delivers what is already queued, so that a screen made through a posted call exists by
        // now. The signed-in row is checked at the same point, which gives its missing screen a
        // meaning.
        QCoreApplication::sendPostedEvents();
        // A QPointer turns null when its object is deleted, so a screen that is thrown away and
        // made anew fails the comparisons below.
        QPointer<gui::StartupScreen> ahead = window->findChild<gui::StartupScreen*>();
        QCOMPARE(ahead != nullptr, made);
        if (made) {
            QVERIFY(ahead->isHidden());
            QPointer<gui::StartupQrCodeAuthPage> page = ahead->findChild<gui::StartupQrCodeAuthPage*>();
            QVERIFY(page != nullptr);
            // The switch has to show the very screen and page found above, not new ones; comparing
            // the pointers proves the reuse.
            window->switchToScreen(ScreenId::Startup);
            QCOMPARE(window->currentScreen(), ahead.data());
            QCOMPARE(ahead->currentPage(), page.data());
        }
        steps.cleanUp(StartupSteps::Cleanup::Windows);
        steps.cleanUp(StartupSteps::Cleanup::AppManager);
        config::currentAuthKey().expiresAt = expiredBefore;
    }

    // Locking the program covers the notification on show at that moment with the locked notice.
    void lockingCoversTheShownNotification()
    {
        QVERIFY(m_data.isValid());
        config::setAppDataPath(m_data.path());
        // Here the application runs on the real steps, so they are declared first and are
        // destroyed after it.
        DefaultStartupSteps steps;
        CVApp app(m_argc, m_argv, &steps);
        steps.applyStyle(1);
        QVERIFY(steps.initializePlatform());
        QVERIFY(app.unlock(QString()));
        QVERIFY(app.setLocalPasscode(QStringLiteral("2468")));
        // The entry has a title, a text and an accept button, so that the lock can be seen to
        // cover all three.
        platform::NotificationEntry request;
        request.title = QStringLiteral("Alice");
        request.text = QStringLiteral("Call request from Alice");
        request.acceptText = QStringLiteral("Accept");
        request.sticky = true;
        platform::NotificationsManager::instance()->showNotification(request, true, {}, QString());
        QTRY_VERIFY(shownPopup() != nullptr);
        QCOMPARE(shownPopup()->accessibleName(), QStringLiteral("Alice"));

        app.lock();
        QVERIFY(app.isLocked());
        // The pop-up is looked up again, so it makes no difference whether the lock alters the one
        // on show or puts up another. Once the description has changed, the name and the button
        // are checked without waiting and must have changed with it.
        QTRY_VERIFY(shownPopup() != nullptr &&
                    shownPopup()->accessibleDescription() == QLatin1String("You have a new notification"));
        QCOMPARE(shownPopup()->accessibleName(), QStringLiteral("Notification"));
        QVERIFY(shownPopup()->acceptButton()->isHidden());
        steps.cleanUp(StartupSteps::Cleanup::Notifications);
        steps.cleanUp(StartupSteps::Cleanup::Platform);
    }

    // The program's windows give the combined call video its surface: switched on during a call,
    // it records into recorder 2.
    void combinedCallVideoHasItsSurface()
    {
        RecordingSteps recording;
        CVApp app(m_argc, m_argv, &recording);
        QVERIFY(m_data.isValid());
        config::setAppDataPath(m_data.path());
        TestNetworkService network;
        DefaultStartupSteps steps;
        steps.applyStyle(1);
        QVERIFY(steps.createAppManager(&app, &network));
        QVERIFY(steps.createMainWindow());
        RecordingCallsManager calls;
        calls.setCall(1, base::PeerId(base::PeerId::User, 5), 1, CallStates::ACTIVE);
        QTemporaryDir records;
        calls::CallsVideoCombiner* combiner = calls::CallsVideoCombiner::instance();
        combiner->setRecordingEnabled(true, records.path());
        QVERIFY(combiner->isRecordingEnabled());
        QVERIFY(calls::CallsRecorder::instance(2)->isInitialized());
        // Recording stops while the call and the windows still exist, because the surface comes
        // from the windows; records, where the files go, is removed only when the test returns.
        combiner->setRecordingEnabled(false, QString());
        QVERIFY(!calls::CallsRecorder::instance(2)->isInitialized());
        calls.setCallState(CallStates::INACTIVE);
        steps.cleanUp(StartupSteps::Cleanup::Windows);
        steps.cleanUp(StartupSteps::Cleanup::AppManager);
    }
};

// Makes a main without an application object: Qt allows one at a time, and each test brings its
// own CVApp.
QTEST_APPLESS_MAIN(TestDefaultStartupSteps)
#include "tst_defaultstartupsteps.moc"
