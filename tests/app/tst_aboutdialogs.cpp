/*
 * Drives the about box, its update button and the change log box, some cases on a dialog built by
 * hand and others through the whole program. The change log cases run an HTTPS host inside the
 * test process: they set the deployment settings first, open the box next, wait until its reply is
 * gone and then read the label. Those settings are shared by the whole process, so a case that
 * changes them holds a RestoredDeployment, which puts the old ones back even when a check fails
 * and the case returns early. Each case builds its own Program, which has to exist before the
 * hosts and dialogs do.
 */
#include "base/api/aliaschecker.h"
#include "base/files/httploader.h"
#include "devserver/discovery/pinnedfilehost.h"
#include "devserver/files/demodownloadarea.h"
#include "gui/dialogs/aboutdialog.h"
#include "gui/dialogs/changelogdialog.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/pages/settingspage.h"
#include "gui/screens/pages/settingspagecontent.h"
#include "gui/screens/titlebar.h"
#include "gui/widgets/label.h"
#include "gui/widgets/progressbar.h"
#include "gui/widgets/textbutton.h"
#include "settingsrig.h"
#include "tests/base/support/contextfixture.h"

#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>

namespace {

// The deployment settings a case changes come back when it ends.
struct RestoredDeployment
{
    // Copied when the object is made, so it has to be made before the case's first setCurrent().
    config::DeploymentSettings settings = config::DeploymentSettings::current();
    ~RestoredDeployment() { config::DeploymentSettings::setCurrent(settings); }
};

// The program with a web host of files whose certificate it pins.
struct PinnedFiles
{
    // Declared first and so destroyed last: the host and the program are gone before the old
    // settings come back.
    const RestoredDeployment restore;
    Program program{true};
    devserver::PinnedFileHost host;

    // Has to succeed before openChangelog() is called. The digest is appended to a copy of the
    // saved settings, so certificates pinned already stay pinned; on a false result the deployment
    // settings are left as they were.
    bool start()
    {
        if (!program.isReady() || !host.start()) {
            return false;
        }
        config::DeploymentSettings settings = restore.settings;
        settings.pinnedCertificates.append(host.certificateDigest());
        config::DeploymentSettings::setCurrent(settings);
        return true;
    }

    // The change log of the host's page, shown.
    gui::ChangelogDialog* openChangelog()
    {
        auto* changelog = new gui::ChangelogDialog(host.files()->url("/changelog"));
        gui::UiFacade::instance()->showDialog(changelog, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        return changelog;
    }
};

// The repeated line is 19 bytes long. For 40 bytes, 40 / 19 + 1 gives 3 copies, 57 bytes, which
// left() cuts to 40; the extra copy makes up for the rounding down. The text is plain ASCII, so
// its bytes and its characters count the same.
QByteArray pageOfSize(qint64 size)
{
    return QByteArray("A line of changes.\n").repeated(int(size / 19 + 1)).left(size);
}

} // namespace

// The about box, the updater it follows and the change log it shows.
class TestAboutDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The settings row, the title bar's logo and the updater's download open the about box; a
    // second request while it shows is dropped.
    void aboutOpensFromItsDoors_data()
    {
        QTest::addColumn<QString>("door");
        QTest::newRow("settings row") << "settings";
        QTest::newRow("title bar logo") << "logo";
        QTest::newRow("download under way") << "download";
    }

    void aboutOpensFromItsDoors()
    {
        QFETCH(QString, door);
        Program program;
        QVERIFY(program.isReady());
        TestContext context;
        SettingsPage onScreen(&context);
        gui::PageSettings& page = onScreen.page;
        // Run twice by the case: once to open the box and once more while it shows.
        const auto open = [&] {
            if (door == QLatin1String("settings")) {
                click(page.content()->aboutButton());
            } else if (door == QLatin1String("logo")) {
                gui::TitleBar* bar = mainWindow()->titleBar();
                const QPoint logo = bar->logoRect().center();
                QTest::mousePress(bar, Qt::LeftButton, {}, logo);
                QTest::mouseRelease(bar, Qt::LeftButton, {}, logo);
            } else {
                // The state is handed straight to the main window, so no real download has to run.
                mainWindow()->onUpdaterStateChanged(gui::AboutDialog::Downloading);
            }
        };
        open();
        auto* about = qobject_cast<gui::AboutDialog*>(openDialog());
        QVERIFY(about);
        QCOMPARE(about->dialogId(), QStringLiteral("dlg_about"));
        QVERIFY(about->acceptText().isEmpty());
        QCOMPARE(about->cancelText(), QStringLiteral("Close"));
        // The same box on top and nothing waiting behind it tell a dropped request from one that
        // was queued for later.
        open();
        QCOMPARE(openDialog(), about);
        QCOMPARE(waitingDialogs(), 0);
    }

    // The update button follows the updater; a check asked for here words its outcome.
    void aboutFollowsTheUpdater_data()
    {
        QTest::addColumn<bool>("checkHere");
        QTest::addColumn<int>("state");
        // The number given to onUpdaterStateChanged(). The same state can word the button in two
        // ways: 6 reads "Check Updates" when the check came from elsewhere and "Error during
        // update" when this box asked for it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("feed");
        QTest::newRow("idle") << false << 0 << "Check Updates" << true << false << true;
        QTest::newRow("checking") << false << 1 << "Checking Updates..." << false << false << true;
        // The status holds 1024 of 4096 bytes, shown in units of 1024: 1 / 4 Kb.
        QTest::newRow("downloading") << false << 2 << "Downloading Updates... (1 / 4 Kb)" << false << true
                                     << true;
        QTest::newRow("ready") << false << 3 << "Update to 2.0.0.1" << true << false << true;
        QTest::newRow("failed elsewhere") << false << 6 << "Check Updates" << true << false << true;
        QTest::newRow("nothing found here")
            << true << 0 << "Latest version installed" << false << false << true;
        QTest::newRow("failed here") << true << 6 << "Error during update" << false << false << true;
        // A build without an update feed looked for nothing.
        QTest::newRow("nothing looked for here")
            << true << 0 << "Updates are not checked in this build" << false << false << false;
    }

    void aboutFollowsTheUpdater()
    {
        QFETCH(bool, checkHere);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(bool, active);
        QFETCH(bool, bar);
        QFETCH(bool, feed);
        Program program;
        QVERIFY(program.isReady());
        gui::AboutDialog::UpdaterStatus status;
        status.bytesLoaded = 1024;
        status.bytesTotal = 4096;
        status.newVersion = QStringLiteral("2.0.0.1");
        status.checksUpdates = feed;
        // The box gets a function that reads the local status by reference, so a later change of
        // the status reaches it without another call. The status is declared first and therefore
        // outlives the box.
        gui::AboutDialog about([&status] { return status; }, QString());
        // Both spies listen before onShown(), so the count of 1 after the click below also proves
        // that showing the box asks for no check by itself.
        QSignalSpy checks(&about, &gui::AboutDialog::requestUpdateCheck);
        QSignalSpy installs(&about, &gui::AboutDialog::requestUpdateInstall);
        about.onShown();
        QVERIFY(about.termsButton() == nullptr);
        if (checkHere) {
            click(about.updateButton());
            QCOMPARE(checks.size(), 1);
            // Nothing but the spy answers the request here, so the case plays the updater and
            // reports the states itself.
            about.onUpdaterStateChanged(gui::AboutDialog::Checking);
            QVERIFY(!about.updateButton()->isActive());
        }
        // The status and the argument are kept equal, so the box sees one state whichever of them
        // it reads.
        status.state = state;
        about.onUpdaterStateChanged(state);
        QCOMPARE(about.updateButton()->text(), text);
        QCOMPARE(about.updateButton()->isActive(), active);
        // isVisibleTo() tells whether the bar would show along with the box; isVisible() would be
        // false for as long as the box itself is not on screen.
        QCOMPARE(about.progressBar()->isVisibleTo(&about), bar);
        // This click tests what the button does in the final state. "idle" adds a check, 0 + 1 =
        // 1; "nothing found here" keeps the 1 from its first click because the button is inactive;
        // "ready" asks for an install and no check.
        click(about.updateButton());
        QCOMPARE(installs.size(), state == gui::AboutDialog::ReadyToInstall ? 1 : 0);
        QCOMPARE(checks.size(), (checkHere ? 1 : 0) + (!checkHere && (state == 0 || state == 6) ? 1 : 0));
        if (bar) {
            // The status still says 1024, so the 2 in the new text comes from the arguments: 2048
            // / 1024. This text also has a form of its own, without the parentheses of the state's
            // text.
            about.onUpdaterDownloadProgress(2048, 4096);
            QCOMPARE(about.updateButton()->text(), QStringLiteral("Downloading Updates...  2 / 4 Kb"));
            // The bar counts in bytes, not in a share of the whole.
            QCOMPARE(about.progressBar()->value(), 2048.0f);
        }
    }

    // The about box's "Changelog" shows the change-log page as text, fetched each time over HTTPS
    // from a host the system or the deployment trusts; anything else reads as a failure.
    void changelogShowsItsPageAsText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("shown");
        // Markup characters and all, the last line's end aside.
        const QString text = QString::fromUtf8(devserver::DemoDownloadArea::changelogText()).trimmed();
        QTest::newRow("the page") << "page" << true << text;
        QTest::newRow("missing page") << "missing" << true << "Failed to load changelog";
        QTest::newRow("untrusted host") << "page" << false << "Failed to load changelog";
        // Here the list of pins does hold an entry, one for a different certificate: having a pin
        // is not enough, it has to match the host.
        QTest::newRow("another certificate pinned") << "other" << false << "Failed to load changelog";
        QTest::newRow("plain http") << "http" << true << "Failed to load changelog";
        // The empty text marks the case that expects no "Changelog" button at all.
        QTest::newRow("no address") << "none" << true << QString();
    }

    void changelogShowsItsPageAsText()
    {
        QFETCH(QString, address);
        QFETCH(bool, pinned);
        QFETCH(QString, shown);
        const RestoredDeployment restore;
        Program program(true);
        QVERIFY(program.isReady());
        // After the application object, whose event loop serves it.
        devserver::DemoDownloadArea area;
        QVERIFY(area.start());
        config::DeploymentSettings settings = restore.settings;
        settings.changelogUrl = area.changelogUrl();
        if (address == QLatin1String("missing")) {
            settings.changelogUrl.append(QStringLiteral("-none"));
        } else if (address == QLatin1String("http")) {
            // Just the scheme changes. The host, its port and its pinned certificate stay as in
            // the working case, so the failure is down to the plain address.
            settings.changelogUrl.replace(QStringLiteral("https:"), QStringLiteral("http:"));
        } else if (address == QLatin1String("none")) {
            settings.changelogUrl.clear();
        }
        if (pinned) {
            settings.pinnedCertificates.append(area.certificateDigest());
        } else if (address == QLatin1String("other")) {
            // Made for its digest alone and never started; the page is still asked of the first
            // area.
            devserver::DemoDownloadArea other;
            settings.pinnedCertificates.append(other.certificateDigest());
        }
        // In place before the settings page and the about box are built, so both find the case's
        // values.
        config::DeploymentSettings::setCurrent(settings);
        TestContext context;
        gui::MainScreen screen(nullptr, &context);
        gui::PageSettings page(&screen);
        click(page.content()->aboutButton());
        auto* about = qobject_cast<gui::AboutDialog*>(openDialog());
        QVERIFY(about);
        if (shown.isEmpty()) {
            QVERIFY(about->changelogButton() == nullptr);
            return;
        }
        QVERIFY(about->changelogButton()->isVisibleTo(about));
        click(about->changelogButton());
        auto* changelog = waitForDialog<gui::ChangelogDialog>();
        QVERIFY(changelog);
        QCOMPARE(changelog->title(), QStringLiteral("Change Log"));
        QCOMPARE(changelog->cancelText(), QStringLiteral("Close"));
        // A null reply alone could also mean that loading has not begun, so the placeholder text
        // has to be gone as well.
        QTRY_VERIFY_WITH_TIMEOUT(changelog->reply() == nullptr &&
                                     changelog->label()->text() != QStringLiteral("Loading.."),
                                 WaitMs);
        QCOMPARE(changelog->label()->text(), shown);
        QVERIFY(changelog->isEnabled());
    }

    // The page is read as it comes, up to the cap of the other downloads: the label keeps the start
    // of a text that long.
    void changelogPageAtTheCapIsShown()
    {
        PinnedFiles web;
        QVERIFY(web.start());
        // Exactly the cap, the largest size still accepted; the next case sends one byte more.
        const QByteArray page = pageOfSize(net::HttpLoader::MaxBodyBytes);
        web.host.files()->add("/changelog", page, "text/plain");
        gui::ChangelogDialog* changelog = web.openChangelog();
        // The box has its reply as soon as it is shown, which changelogClosedWhileLoading()
        // checks, so a null one means that the load has ended.
        QTRY_VERIFY_WITH_TIMEOUT(changelog->reply() == nullptr, WaitMs);
        const QString text = changelog->label()->text();
        // An empty label would pass the startsWith() below, since any text starts with an empty
        // one.
        QVERIFY(text.size() > 1000);
        QVERIFY(QString::fromUtf8(page).startsWith(text));
        QVERIFY(changelog->isEnabled());
    }

    // A longer page fails as a network error does.
    void changelogPagePastTheCapFails()
    {
        PinnedFiles web;
        QVERIFY(web.start());
        web.host.files()->add("/changelog", pageOfSize(net::HttpLoader::MaxBodyBytes + 1), "text/plain");
        gui::ChangelogDialog* changelog = web.openChangelog();
        QTRY_VERIFY_WITH_TIMEOUT(changelog->reply() == nullptr, WaitMs);
        QCOMPARE(changelog->label()->text(), QStringLiteral("Failed to load changelog"));
        QVERIFY(changelog->isEnabled());
    }

    // Closing the change log while its page is on its way drops the request.
    void changelogClosedWhileLoading()
    {
        PinnedFiles web;
        QVERIFY(web.start());
        web.host.files()->add("/changelog", "late");
        // The host keeps its answer back, so the request stays open until the box is closed.
        web.host.files()->hold("/changelog");
        gui::ChangelogDialog* changelog = web.openChangelog();
        QVERIFY(changelog->reply() != nullptr);
        QPointer<QNetworkReply> reply = changelog->reply();
        // Waits until the request has reached the host, so that the box closes in the middle of an
        // exchange and not before it.
        QTRY_COMPARE_WITH_TIMEOUT(web.host.server()->requests().size(), 1, WaitMs);
        QPointer<gui::ChangelogDialog> watched(changelog);
        gui::UiFacade::instance()->destroyWindows();
        // Deletions put off with deleteLater() wait for an event loop that this code is not in;
        // sending them here lets the next line check the box at once. The reply may take longer,
        // so it is waited for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), WaitMs);
    }
};

// No application object is made here because each case's Program brings its own, and Qt allows one
// at a time.
QTEST_APPLESS_MAIN(TestAboutDialogs)
#include "tst_aboutdialogs.moc"
