/*
 * Runs the main window against its surroundings: the facade that creates and shows it, the updater
 * states it is told, the tray and its own title bar. Tests of the facade or the tray let UiFacade
 * own the window, while the others put a MainWindow on the stack and feed it directly. A recording
 * tray takes the place of the desktop's through the window's tray factory. Animations advance by
 * ticks of a test clock, so pulses and fades are checked without waiting. The style scale, the
 * settings, the facade and the factory are shared by all tests, so tests that measure pixels set
 * the scale first, and cleanup() ends animations and facade windows.
 */
#include "animationclock.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/titlebar.h"
#include "gui/screens/trayicon.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/messagebox.h"

#include <QMenu>

#include <QAccessible>
#include <QAction>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace cvd;
using namespace cvd::gui;

namespace {

// The tray of a desktop that has one: what the window put there.
class RecordingTray : public TrayIcon
{
public:
    // Counts every icon handed over, not just changed ones, so a test can tell how often the
    // window repainted the tray.
    void setIcon(const QIcon& value) override
    {
        icon = value;
        ++icons;
    }
    void setToolTip(const QString& text) override { tip = text; }
    QString toolTip() const override { return tip; }
    // Only the address is kept; the recorder neither owns nor deletes the menu.
    void setContextMenu(QMenu* value) override { menu = value; }
    void show() override { shown = true; }

    QIcon icon;
    int icons = 0;
    QString tip;
    QMenu* menu = nullptr;
    bool shown = false;
};

// The window as the facade shows it, on a tray that records.
struct TrayWindow
{
    TrayWindow()
    {
        // The factory has to be set before createMainWindow(), or the window would be built
        // without the recorder. It captures this rig, so it mustn't stay registered once the rig
        // is gone.
        MainWindow::setTrayIconFactory([this](MainWindow*) {
            auto icon = std::make_unique<RecordingTray>();
            // Ownership leaves with the returned pointer. The raw pointer only watches the tray
            // and is good for as long as its new owner keeps it.
            tray = icon.get();
            return icon;
        });
        UiFacade::instance()->createMainWindow();
        window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        UiFacade::instance()->showMainWindow();
    }
    // Takes back the factory that points into this object. The window itself stays with the facade
    // until cleanup() destroys it.
    ~TrayWindow() { MainWindow::setTrayIconFactory({}); }

    // Reads the menu through the pointer the window gave the tray, so it shows what a desktop
    // would show at this moment. Needs a tray with its menu set.
    QStringList menuTexts() const
    {
        QStringList texts;
        for (const QAction* action : tray->menu->actions()) {
            texts.append(action->text());
        }
        return texts;
    }

    RecordingTray* tray = nullptr;
    MainWindow* window = nullptr;
};

} // namespace

// The main window as the facade builds it on the native frame, and its first show.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests. tick() moves the animations on by a number of milliseconds, and
    // settle() brings running ones to their end.
    AnimationClock m_clock;

    // Gives null at whichever stage is missing: no overlay layer yet, no open holder on it, or an
    // open dialog that isn't a message box. Tests rely on that null to show that nothing was
    // asked.
    static MessageBox* openBox(const MainWindow& window)
    {
        const OverlayLayer* layer = window.overlayLayer();
        const DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
        return holder != nullptr ? qobject_cast<MessageBox*>(holder->dialog()) : nullptr;
    }

private slots:
    // The style's fonts and pictures, which every window and box here paints with, also for a test
    // run alone.
    void initTestCase() { loadStyleResources(guiStyle()); }

    void cleanup()
    {
        // Animations stop before the windows go, so none is left running for a widget that has
        // been destroyed. Runs after failed tests as well.
        AnimationManager::instance()->stopAll();
        UiFacade::instance()->destroyWindows();
    }

    void frameSizesFollowTheScale_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1.0") << 1.0f << QSize(450, 650) << QSize(1000, 700);
        // Halves round up: 450 * 1.25 = 562.5 gives 563 and 650 * 1.25 = 812.5 gives 813, while
        // 1000 and 700 scale to whole numbers.
        QTest::newRow("1.25") << 1.25f << QSize(563, 813) << QSize(1250, 875);
        QTest::newRow("2.0") << 2.0f << QSize(900, 1300) << QSize(2000, 1400);
    }

    void frameSizesFollowTheScale()
    {
        QFETCH(float, scale);
        QFETCH(QSize, minimum);
        QFETCH(QSize, size);
        // The scale and the pictures for it must be in place before the window is built with them.
        // The last row leaves the scale at 2.0, which is why later tests that compare pixels set
        // 1.0 again.
        setGuiStyle(scale);
        loadStyleResources(guiStyle());
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        QVERIFY(window);
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->minimumSize(), minimum);
        QCOMPARE(window->size(), size);
        // Creating the window doesn't show it; that is left to showMainWindow().
        QVERIFY(window->isHidden());
        QCOMPARE(window->callScreen(), nullptr);
    }

    void firstShowCentresAndReportsState()
    {
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        // Attached after the window is created, so it counts only what showing and hiding report.
        QSignalSpy state(facade, &UiFacade::mainWndStateChanged);

        facade->showMainWindow();
        QVERIFY(window->isVisible());
        QVERIFY(!facade->isMainWindowHidden());
        QCOMPARE(window->resizeMargins(), QMargins(5, 5, 5, 5));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Centres of integer rectangles are rounded, so they may lie one pixel apart even when the
        // window is centred.
        QVERIFY(qAbs(window->frameGeometry().center().x() - available.center().x()) <= 1);
        QVERIFY(qAbs(window->frameGeometry().center().y() - available.center().y()) <= 1);
        // A show may report more than one change, so only a minimum is asked for. The count is
        // then the base for the hide, which must add exactly one.
        QVERIFY(state.count() >= 1);

        const qsizetype shown = state.count();
        window->hide();
        QVERIFY(facade->isMainWindowHidden());
        QCOMPARE(state.count(), shown + 1);

        // A later show keeps the place the window has.
        window->move(window->pos() + QPoint(7, 3));
        // Read back from the window instead of computed, so the comparison holds whatever place
        // the move really gave. Centring a second time would undo the 7 and 3 pixel shift.
        const QPoint moved = window->pos();
        facade->showMainWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), moved);

        facade->activateMainWindow();
        QVERIFY(window->isVisible());

        // cleanup() calls destroyWindows() again after this test, so the call must also work when
        // there is nothing left to destroy.
        facade->destroyWindows();
        QCOMPARE(facade->mainWindow(), nullptr);
        QCOMPARE(facade->screen(), nullptr);
    }

    void installPrompt_data()
    {
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("optional")
            << false
            << QStringLiteral("A new version 1.33.0 (4900) is available.\nDo you want to install now?")
            << QStringLiteral("Remind me later");
        // An empty cancel text stands for a box that offers no way to postpone.
        QTest::newRow("mandatory")
            << true << QStringLiteral("A new version 1.33.0 (4900) is available.\nThis is mandatory update.")
            << QString();
    }

    void installPrompt()
    {
        QFETCH(bool, mandatory);
        QFETCH(QString, text);
        QFETCH(QString, cancel);
        MainWindow window;
        window.resize(800, 600);
        QSignalSpy install(&window, &MainWindow::updateInstallRequested);
        window.askAboutUpdate(QStringLiteral("1.33.0 (4900)"), mandatory);
        // Nothing here calls show(): the prompt itself has to bring the window up, or it would
        // open where nobody sees it.
        QVERIFY(window.isVisible());
        // Lets the box finish opening before keys and clicks are sent to it.
        m_clock.settle();
        MessageBox* box = openBox(window);
        QVERIFY(box);
        QCOMPARE(box->text(), text);
        QCOMPARE(box->dialogId(), QStringLiteral("dlg_autoupdate_install"));
        QCOMPARE(box->acceptText(), QStringLiteral("Install"));
        QCOMPARE(box->cancelText(), cancel);

        // A mandatory update cannot be put off.
        QTest::keyClick(box->holder(), Qt::Key_Escape);
        // Escape finishes the optional box and leaves the mandatory one open. In neither case may
        // it count as consent to install.
        QCOMPARE(box->holder()->isFinished(), !mandatory);
        QCOMPARE(install.count(), 0);
        if (mandatory) {
            // Only the mandatory box is still open here, so only its button can be pressed.
            QTest::mouseClick(box->holder()->acceptButton(), Qt::LeftButton);
            QCOMPARE(install.count(), 1);
        }
    }

    void newVersionOpensTheWebSite()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        QSignalSpy site(&window, &MainWindow::productWebSiteRequested);
        window.showNewVersionNotification(QStringLiteral("2.0.0 (5000)"));
        MessageBox* box = openBox(window);
        QVERIFY(box);
        QCOMPARE(box->text(),
                 QStringLiteral("A new version 2.0.0 (5000) is available.\nPlease download and install it."));
        QCOMPARE(box->dialogId(), QStringLiteral("dlg_autoupdate_download"));
        // There is a single button, and just its click may lead to the web site: the signal count
        // is 0 before it and 1 after.
        QVERIFY(box->cancelText().isEmpty());
        QCOMPARE(site.count(), 0);
        QTest::mouseClick(box->holder()->acceptButton(), Qt::LeftButton);
        QCOMPARE(site.count(), 1);
    }

    void updateItemFollowsTheUpdater_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("loaded");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("progressText");
        QTest::addColumn<QString>("stateText");
        QTest::addColumn<bool>("enabled");
        // An empty progress text means that no progress is reported in this row, only the state.
        QTest::newRow("checking") << 1 << qint64(0) << qint64(0) << QString() << "Checking Updates..."
                                  << false;
        // 250 of 1000 bytes make 25%. The progress report and the state change word the same
        // figure differently.
        QTest::newRow("downloading") << 2 << qint64(250) << qint64(1000) << "Downloading Updates 25%"
                                     << "Updates 25%" << false;
        // With a total of 0 there is nothing to divide by: the progress text leaves the percentage
        // out, and the state text falls back to 0%.
        QTest::newRow("size unknown") << 2 << qint64(10) << qint64(0) << "Downloading Updates..."
                                      << "Updates 0%" << false;
        // Both sizes are beyond a 32-bit signed integer, so the figures must stay 64-bit all the
        // way to get 3000000000 / 4000000000 = 75%.
        QTest::newRow("past 32 bits")
            << 2 << qint64(3000000000) << qint64(4000000000) << "Downloading Updates 75%"
            << "Updates 75%" << false;
        // The item can be chosen again once there is something to do: install here, or check again
        // after the failure below. During a check or a download it is disabled.
        QTest::newRow("ready") << 3 << qint64(1000) << qint64(1000) << "Downloading Updates 100%"
                               << "Install Updates" << true;
        QTest::newRow("failed") << 6 << qint64(0) << qint64(0) << QString() << "Check Updates" << true;
    }

    void updateItemFollowsTheUpdater()
    {
        QFETCH(int, state);
        QFETCH(qint64, loaded);
        QFETCH(qint64, total);
        QFETCH(QString, progressText);
        QFETCH(QString, stateText);
        QFETCH(bool, enabled);
        MainWindow window;
        QCOMPARE(window.updatesAction()->text(), QStringLiteral("Check Updates"));
        // Progress comes before the state, so its own text is seen first; the state change then
        // has to keep the percentage it left behind.
        if (!progressText.isEmpty()) {
            window.onUpdaterDownloadProgress(loaded, total);
            QCOMPARE(window.updatesAction()->text(), progressText);
        }
        window.onUpdaterStateChanged(state);
        QCOMPARE(window.updatesAction()->text(), stateText);
        QCOMPARE(window.updatesAction()->isEnabled(), enabled);
    }

    void checkOutcomeOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("attention");
        QTest::addColumn<bool>("feed");
        // Outcome 0 is a check that found nothing and 6 one that failed. An empty text means that
        // no box may open.
        QTest::newRow("asked, up to date") << true << 0 << "Latest version installed." << false << true;
        QTest::newRow("asked, failed") << true << 6 << "Auto update failed." << true << true;
        QTest::newRow("automatic, up to date") << false << 0 << QString() << false << true;
        QTest::newRow("automatic, failed") << false << 6 << QString() << false << true;
        // A build without a feed looked for nothing.
        QTest::newRow("asked, no feed")
            << true << 0 << "Updates are not checked in this build." << false << false;
        QTest::newRow("automatic, no feed") << false << 0 << QString() << false << false;
    }

    void checkOutcomeOnlyWhenAsked()
    {
        QFETCH(bool, asked);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        QFETCH(bool, attention);
        QFETCH(bool, feed);
        // The deployment settings are shared by the whole process. The guard puts the saved copy
        // back at every way out, including the early return of a failed check.
        const config::DeploymentSettings before = config::DeploymentSettings::current();
        config::DeploymentSettings settings = before;
        settings.updateFeedUrl = feed ? QStringLiteral("https://download.example/feed") : QString();
        config::DeploymentSettings::setCurrent(settings);
        const auto restore = qScopeGuard([&before] { config::DeploymentSettings::setCurrent(before); });
        MainWindow window;
        window.resize(800, 600);
        window.show();
        QSignalSpy check(&window, &MainWindow::updateCheckRequested);
        if (asked) {
            // Choosing the menu item is what marks the check as asked for. No updater is attached,
            // so the test reports the states itself: 1 for the check under way, then its outcome.
            window.updatesAction()->trigger();
            QCOMPARE(check.count(), 1);
        }
        window.onUpdaterStateChanged(1);
        window.onUpdaterStateChanged(outcome);
        MessageBox* box = openBox(window);
        // A missing box reads as an empty text, so one comparison covers both the rows with a box
        // and those without.
        QCOMPARE(box ? box->text() : QString(), text);
        if (box) {
            QCOMPARE(box->isAttention(), attention);
            // The box only informs, so it has nothing to accept and is closed with Escape below.
            QVERIFY(box->acceptText().isEmpty());
        }
        // The request is answered once: the next automatic check says nothing.
        m_clock.settle();
        // The first box must be gone before the second round, or openBox() would find it again and
        // the last check would fail.
        if (box) {
            QTest::keyClick(box->holder(), Qt::Key_Escape);
            m_clock.settle();
        }
        window.onUpdaterStateChanged(1);
        window.onUpdaterStateChanged(outcome);
        QCOMPARE(openBox(window), nullptr);
    }

    void trayMenuAndTexts()
    {
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        // The third menu text depends on this setting, so it starts from a known value. The two
        // triggers below turn it off and on again, which leaves it as set here.
        config::appSettings().setDesktopNotifications(true);
        TrayWindow rig;
        QVERIFY(rig.tray);
        QVERIFY(rig.tray->shown);
        QVERIFY(!rig.tray->icon.isNull());
        QCOMPARE(rig.tray->toolTip(), QCoreApplication::applicationName());
        QCOMPARE(rig.menuTexts(),
                 (QStringList{"Check Updates", "Open Corvani", "Disable Notifications", "Quit Corvani"}));
        rig.window->notificationsAction()->trigger();
        QVERIFY(!config::appSettings().desktopNotifications());
        QCOMPARE(rig.menuTexts().at(2), QStringLiteral("Enable Notifications"));
        rig.window->notificationsAction()->trigger();
        QVERIFY(config::appSettings().desktopNotifications());
    }

    void trayPulseFollowsTheUpdater()
    {
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        TrayWindow rig;
        // Gives the window the version that the tooltip names once the download is ready.
        rig.window->askAboutUpdate(QStringLiteral("2.1"), false);
        rig.window->onUpdaterStateChanged(2);
        QCOMPARE(rig.tray->toolTip(), QCoreApplication::applicationName() + "\nDownloading Updates...");
        // A short tick and then a long one carry the pulse away from zero.
        m_clock.tick(10);
        m_clock.tick(500);
        QVERIFY(rig.window->trayPulse() != 0);
        const int painted = rig.tray->icons;
        // The pulse must show in the tray as well, so more icons have to arrive than were counted
        // before this tick.
        m_clock.tick(700);
        QVERIFY(rig.tray->icons > painted);
        rig.window->onUpdaterStateChanged(3);
        QCOMPARE(rig.tray->toolTip(),
                 QCoreApplication::applicationName() + "\nA new version 2.1 is available");
        // A finished download keeps the pulse going, because the update still waits to be
        // installed.
        m_clock.tick(700);
        QVERIFY(rig.window->trayPulse() != 0);
        rig.window->onUpdaterStateChanged(0);
        QCOMPARE(rig.window->trayPulse(), 0);
        QCOMPARE(rig.tray->toolTip(), QCoreApplication::applicationName());
        // Time goes on after the end, to show that the pulse stays at zero and isn't merely caught
        // at a moment when it passes through it.
        m_clock.tick(700);
        QCOMPARE(rig.window->trayPulse(), 0);
    }

    // While an update waits the pulse goes on, but the tray gets a new icon only when the
    // picture changes: a tenth of opacity, about a dozen times a turn, not on every 10 ms step.
    void trayPulseSettles()
    {
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        TrayWindow rig;
        rig.window->onUpdaterStateChanged(3);
        m_clock.tick(10);
        // Counted after the first tick, so the icon set by the state change itself isn't part of
        // the turn.
        const int painted = rig.tray->icons;
        for (int step = 0; step < 200; ++step) {
            m_clock.tick(10);
        }
        const int turn = rig.tray->icons - painted;
        // The loop covers 200 steps of 10 ms, or 2 seconds. An icon on each step would give 200
        // and a still picture 0; the range leaves some room round the dozen expected.
        QVERIFY2(turn >= 6 && turn <= 14, qPrintable(QString::number(turn)));
        rig.window->onUpdaterStateChanged(0);
    }

    void trayBadge()
    {
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        TrayWindow rig;
        // Kept as the reference for the end of the test, where a count of 0 must give back exactly
        // this picture.
        const QImage plain = rig.window->trayPicture().toImage();
        rig.window->setUnreadCount(150);
        const QImage badged = rig.window->trayPicture().toImage();
        QVERIFY(plain != badged);
        // Red in the bottom-right corner.
        const QColor corner = badged.pixelColor(badged.width() - 3, badged.height() - 3);
        // Bounds instead of an exact colour, as the sample lies close to the edge of the badge.
        QVERIFY(corner.red() > 200 && corner.green() < 120);
        // A shown message notification fades the badge in again.
        UiFacade::instance()->fadeInTrayBadge();
        m_clock.tick(10);
        // Part of the way through the fade the badge is still faint, so the picture differs from
        // the full one; after settle() it must match it pixel for pixel.
        m_clock.tick(50);
        QVERIFY(rig.window->trayPicture().toImage() != badged);
        m_clock.settle();
        QCOMPARE(rig.window->trayPicture().toImage(), badged);
        rig.window->setUnreadCount(0);
        QCOMPARE(rig.window->trayPicture().toImage(), plain);
    }

    void trayActivation_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("startHidden");
        QTest::addColumn<bool>("visibleAfter");
        // The reason reaches the window as a plain number: 1 is the right click, which belongs to
        // the menu and leaves a visible window alone, and 3 the ordinary click.
        QTest::newRow("right click never hides") << 1 << false << true;
        QTest::newRow("click on a hidden window restores it") << 3 << true << true;
    }

    void trayActivation()
    {
        QFETCH(int, reason);
        QFETCH(bool, startHidden);
        QFETCH(bool, visibleAfter);
        TrayWindow rig;
        if (startHidden) {
            // Hidden directly, not through the tray, so that only the activation below can bring
            // the window back.
            rig.window->hide();
        }
        rig.window->onTrayIconActivated(reason);
        QCOMPARE(rig.window->isVisible(), visibleAfter);
    }

    void noTrayNoMenu()
    {
        // A factory that returns null stands for a desktop without a tray. The window must then
        // make no menu, and updater reports must pass without starting a pulse that has no icon to
        // show it.
        MainWindow::setTrayIconFactory([](MainWindow*) { return nullptr; });
        UiFacade::instance()->createMainWindow();
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        UiFacade::instance()->showMainWindow();
        QCOMPARE(window->trayIcon(), nullptr);
        QCOMPARE(window->trayMenu(), nullptr);
        window->onUpdaterStateChanged(2);
        window->onUpdaterDownloadProgress(1, 2);
        QCOMPARE(window->trayPulse(), 0);
        // Reset by hand, since no TrayWindow is there to do it.
        MainWindow::setTrayIconFactory({});
    }

    void updatePromptWaitsForTheCall()
    {
        MainWindow window;
        window.resize(800, 600);
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Screen);
        // Asked as mandatory, so even an update that can't be put off mustn't cover a call.
        window.askAboutUpdate(QStringLiteral("3.0"), true);
        // No layer at all means that nothing was opened, not just that a box was hidden.
        QCOMPARE(window.overlayLayer(), nullptr);
        // The mode is kept by the shared facade, so it is set back for the tests that follow.
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Hidden);
    }

    void titleBar_data()
    {
        QTest::addColumn<QString>("pressAt");
        QTest::addColumn<QString>("releaseAt");
        QTest::addColumn<bool>("about");
        // About opens only when press and release both fall on the logo; either one alone does
        // nothing.
        QTest::newRow("click on the logo") << "logo"
                                           << "logo" << true;
        QTest::newRow("press on the logo, release outside") << "logo"
                                                            << "bar" << false;
        QTest::newRow("press outside, release on the logo") << "bar"
                                                            << "logo" << false;
    }

    void titleBar()
    {
        QFETCH(QString, pressAt);
        QFETCH(QString, releaseAt);
        QFETCH(bool, about);
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        TitleBar* bar = window.titleBar();
        QCOMPARE(bar->geometry(), QRect(0, 0, 1000, 30));
        const QPoint logo = bar->logoRect().center();
        // Half way along the 1000 pixel bar and half way down its 30 pixels, clear of the logo and
        // the buttons, as the drag area check confirms.
        const QPoint empty(500, 15);
        QVERIFY(bar->isDragArea(empty));
        QVERIFY(!bar->isDragArea(logo));
        QVERIFY(!bar->isDragArea(bar->closeButton()->geometry().center()));
        QSignalSpy aboutAsked(&window, &MainWindow::aboutRequested);
        // Press and release are sent separately, since a single click couldn't begin and end at
        // different points.
        QTest::mousePress(bar, Qt::LeftButton, {}, pressAt == "logo" ? logo : empty);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, releaseAt == "logo" ? logo : empty);
        QCOMPARE(aboutAsked.count(), about ? 1 : 0);
    }

    // The window buttons are light glyphs on the bar's colour, not light squares.
    void titleBarButtonsShowTheirGlyphs()
    {
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        TitleBar* bar = window.titleBar();
        const QImage image = bar->grab().toImage();
        const QColor barColor(46, 125, 106);
        for (IconButton* button : {bar->minimizeButton(), bar->maximizeButton(), bar->closeButton()}) {
            // iconRect() is in the button's own coordinates; adding the button's position turns it
            // into the bar's, which the grabbed image uses.
            const QRect icon = button->iconRect().translated(button->pos());
            // A glyph leaves the corners of its rectangle free, so the bar shows through there. A
            // filled square would cover them.
            QCOMPARE(image.pixelColor(icon.topLeft()), barColor);
            QCOMPARE(image.pixelColor(icon.bottomRight()), barColor);
            int light = 0;
            for (int y = icon.top(); y <= icon.bottom(); ++y) {
                for (int x = icon.left(); x <= icon.right(); ++x) {
                    // The bar's own colour has a lightness of about 85, (125 + 46) / 2, well below
                    // 150, so only the glyph's pixels are counted.
                    light += image.pixelColor(x, y).lightness() > 150 ? 1 : 0;
                }
            }
            QVERIFY2(light > 4, qPrintable(button->accessibleName()));
        }
    }

    // Tab and a screen reader meet the window buttons in the order they show, left to right.
    void titleBarButtonsInScreenOrder()
    {
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        TitleBar* bar = window.titleBar();
        QList<QWidget*> onScreen{bar->layoutModeButton(), bar->minimizeButton(), bar->maximizeButton(),
                                 bar->closeButton()};
        // Sorted by position instead of trusting the order of the list above, so the expectation
        // is what the eye meets.
        std::sort(onScreen.begin(), onScreen.end(),
                  [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        QList<QWidget*> byTab;
        QWidget* widget = onScreen.first();
        // The focus chain is a ring through all widgets of the window. The walk goes once round
        // from the leftmost button and keeps only these four, each at its first appearance.
        do {
            if (onScreen.contains(widget) && !byTab.contains(widget)) {
                byTab.append(widget);
            }
            widget = widget->nextInFocusChain();
        } while (widget != onScreen.first());
        QCOMPARE(byTab, onScreen);
        QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(barInterface);
        QList<QObject*> byReader;
        for (int i = 0; i < barInterface->childCount(); ++i) {
            QObject* child = barInterface->child(i)->object();
            // Other children of the bar are passed over; an object that isn't a widget casts to
            // null and isn't in the list.
            if (onScreen.contains(qobject_cast<QWidget*>(child))) {
                byReader.append(child);
            }
        }
        // Checked before the loop, so that at(i) stays in range for both lists.
        QCOMPARE(byReader.size(), onScreen.size());
        for (int i = 0; i < onScreen.size(); ++i) {
            QCOMPARE(byReader.at(i), onScreen.at(i));
        }
    }

    void titleBarFollowsTheWindow()
    {
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        TitleBar* bar = window.titleBar();
        QVERIFY(bar->layoutModeButton()->isVisible());
        // The state is told to the bar alone while the window stays as it is, which tests the
        // bar's reaction by itself. The clicks further down go the whole way through the window.
        bar->onWindowStateChanged(Qt::WindowMaximized);
        QVERIFY(bar->layoutModeButton()->isHidden());
        bar->onWindowStateChanged(Qt::WindowNoState);
        QVERIFY(bar->layoutModeButton()->isVisible());
        // The window buttons.
        QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
        QVERIFY(window.isMaximized());
        QVERIFY(bar->layoutModeButton()->isHidden());
        // The same button restores a window that is already maximized.
        QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
        QVERIFY(!window.isMaximized());
        QTest::mouseClick(bar->minimizeButton(), Qt::LeftButton);
        QVERIFY(window.isMinimized());
        // Brings the window back from minimized before the close button is tried.
        window.showNormal();
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        // The close button doesn't close the window at once: it stays visible, and an overlay
        // layer appears over it.
        QVERIFY(window.isVisible());
        QVERIFY(window.overlayLayer() != nullptr);
        // Hovering the logo turns it in quarter turns; leaving sets it upright.
        QTest::mouseMove(bar, bar->logoRect().center());
        m_clock.tick(10);
        m_clock.tick(250);
        QVERIFY(bar->logoSpin() > 0);
        // Sent directly, so the test doesn't depend on the pointer really leaving the bar. The
        // spin must be 0 straight after, with no tick in between: the logo is set back, not turned
        // back.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(bar, &leave);
        QCOMPARE(bar->logoSpin(), 0);
    }

    // A reader knows the frame by the same name minimized and back.
    void theFrameKeepsItsNameWhileMinimized()
    {
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        // One interface is kept and asked again in each state, as a reader would do that holds on
        // to the frame.
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
        QVERIFY(frame);
        const QString name = frame->text(QAccessible::Name);
        // Without this, an empty name would equal another empty name and the comparisons below
        // would prove nothing.
        QVERIFY(!name.isEmpty());
        QTest::mouseClick(window.titleBar()->minimizeButton(), Qt::LeftButton);
        QVERIFY(window.isMinimized());
        QCOMPARE(frame->text(QAccessible::Name), name);
        window.showNormal();
        QCOMPARE(frame->text(QAccessible::Name), name);
    }

    void readyUpdateItemInstalls()
    {
        MainWindow window;
        QSignalSpy check(&window, &MainWindow::updateCheckRequested);
        QSignalSpy install(&window, &MainWindow::updateInstallRequested);
        window.onUpdaterStateChanged(3);
        // The same menu item that otherwise asks for a check must ask for the install in state 3,
        // and for that alone.
        window.updatesAction()->trigger();
        QCOMPARE(install.count(), 1);
        QCOMPARE(check.count(), 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
