/*
 * Drives the diagnostics window through a recording calls manager and a recording application
 * object. A test puts a call into the manager, builds the window, then emits the manager's signals
 * or edits the call record and reads the panes back as plain text. The log that the window sends
 * arrives in LogShell through UiFacade. The rig and the shell live for the whole run, the manager
 * for one test, so cleanup() has to empty what the shell has gathered.
 */
#include "base/context/contextmodel.h"
#include "core/applog.h"
#include "gui/calls/calldiagnosticwidget.h"
#include "gui/calls/calldiagnosticwindow.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/scaledpx.h"
#include "tests/base/api/apirig.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using cvd::CallRtc;
using cvd::CallStates;
using cvd::base::PeerId;
using cvd::gui::CallDiagnosticWidget;
using cvd::gui::CallDiagnosticWindow;
using cvd::gui::UiFacade;

namespace {

// The rig's active account: the calls are made on it, and its model gets the self user whose data
// heads the sent log.
constexpr qint32 Org = ApiRig::ActiveId;

// The application object as the window reaches it: the log texts it is given.
class LogShell : public cvd::gui::ShellApplication
{
public:
    bool isLocked() const override { return false; }
    bool unlock(const QString&) override { return true; }
    void saveSettings(int) override {}
    void removePasscode() override {}
    bool setLocalPasscode(const QString&) override { return false; }
    void sendLog() override {}
    // Keeps each text beside its id in order of arrival, so sendLog() can check both and count the
    // sends.
    void sendLogText(const QByteArray& data, const QString& logId) override { sent.append({data, logId}); }
    bool hasPasscode() const override { return false; }
    void lock() override {}

    QList<std::pair<QByteArray, QString>> sent;
};

// Captions in tab order, so one comparison checks number, order and wording of the tabs.
QStringList tabTexts(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i) {
        texts.append(tabs->tabText(i));
    }
    return texts;
}

} // namespace

// The call's diagnostics window: a tab per connection, the call state with SDP, candidates and
// TURN servers as plain text, the statistics reports, and the call log it sends.
class TestCallDiagnosticWindow : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    LogShell m_shell;
    std::unique_ptr<SurfaceCallsManager> m_calls;

    // The call id 99 comes back in sendLog() as "callId = 99" and at the end of "CALL-LOG-UUID99".
    void call(CallStates state) { m_calls->setCall(Org, PeerId(PeerId::User, 5), 99, state); }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        // The id, phone and name are read back in the header of the sent log; the letters outside
        // ASCII show that it survives the trip through UTF-8.
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = 1;
        self->firstName = QStringLiteral("Zoë Ωmega");
        self->phone = QStringLiteral("15550001");
        self->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
        self->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        m_rig.active()->model()->addUser(self, true);
        UiFacade::instance()->setApplication(&m_shell);
    }

    void cleanupTestCase()
    {
        // UiFacade was given a plain pointer to a member of this object, so it is withdrawn before
        // the object goes.
        UiFacade::instance()->setApplication(nullptr);
        m_rig.stop();
    }

    // The window takes no manager as an argument, so this one must exist before a test builds its
    // window.
    void init() { m_calls = std::make_unique<SurfaceCallsManager>(); }

    void cleanup()
    {
        m_shell.sent.clear();
        m_calls.reset();
    }

    // The fixed tabs, then one per subscription of the calls manager in ascending order at each
    // show, numbered by the tabs present; a removed subscription loses its tab, a hide all of them.
    void subscriptionTabs()
    {
        call(CallStates::ACTIVE);
        // Listed out of order on purpose: the tabs must come out as 3, then 7.
        m_calls->subscriptionIds = {7, 3};
        CallDiagnosticWindow window;
        QVERIFY(window.isHidden());
        QCOMPARE(window.windowTitle(), QCoreApplication::applicationName() + QStringLiteral(" (call diag)"));
        // The constructor makes the fixed tabs alone, though the manager already lists two
        // subscriptions; those wait for show().
        QCOMPARE(tabTexts(window.tabs()), QStringList({"Common", "Audio", "VideoPub"}));
        window.show();
        QCOMPARE(tabTexts(window.tabs()),
                 QStringList({"Common", "Audio", "VideoPub", "VideoSub01", "VideoSub02"}));
        // Indices 0 to 2 are the fixed tabs, so the first subscription sits at 3.
        QCOMPARE(window.widgets()[3]->subscriptionId(), 3);
        QCOMPARE(window.widgets()[4]->subscriptionId(), 7);
        QCOMPARE(window.size(), QSize(cvd::gui::px(640), cvd::gui::px(900)));
        widgetfixture::saveScreenshot(window.grab().toImage(), QStringLiteral("calldiagnostics"));
        // Removing 3 takes "VideoSub01" away, and 42 has no tab, so it must change nothing. One
        // subscription tab is then left, so 9 becomes number 1 + 1 = 2 and gets the same caption
        // that 7 already has.
        emit m_calls->subscriptionRemoved(3);
        emit m_calls->subscriptionRemoved(42);
        emit m_calls->subscriptionCreated(9);
        // The number counts the tabs present, not the subscriptions seen.
        QCOMPARE(tabTexts(window.tabs()),
                 QStringList({"Common", "Audio", "VideoPub", "VideoSub02", "VideoSub02"}));
        // Two captions are now equal, so the subscription ids tell the tabs apart.
        QCOMPARE(window.widgets()[3]->subscriptionId(), 7);
        QCOMPARE(window.widgets()[4]->subscriptionId(), 9);
        QCOMPARE(window.widgets().size(), window.tabs()->count());
        // The manager still lists its subscriptions here; hiding drops their tabs all the same,
        // and the next show would build them anew.
        window.hide();
        QCOMPARE(tabTexts(window.tabs()), QStringList({"Common", "Audio", "VideoPub"}));
        QCOMPARE(window.widgets().size(), 3);
    }

    void callStatePane_data()
    {
        // The state travels as an int, which QtTest can store without a metatype declaration, and
        // is cast back in callStatePane().
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("block");
        QTest::newRow("inactive") << int(CallStates::INACTIVE) << "CALL STATE: INACTIVE" << false;
        QTest::newRow("active") << int(CallStates::ACTIVE) << "CALL STATE: ACTIVE CALL" << true;
        // These two states have no name of their own in the pane, yet the connection block must
        // follow: it depends on the call not being INACTIVE, not on the state having a name.
        QTest::newRow("handing over") << int(CallStates::HANDING_OVER) << "CALL STATE: N/A" << true;
        QTest::newRow("rejoining") << int(CallStates::REJOINING) << "CALL STATE: N/A" << true;
    }

    // The state line, and outside INACTIVE the connection's SDP with escaped line ends broken
    // into lines, its candidates and the TURN servers with the credential masked, all as plain
    // text: a peer's SDP never turns into markup.
    void callStatePane()
    {
        QFETCH(int, state);
        QFETCH(QString, first);
        QFETCH(bool, block);
        call(CallStates(state));
        cvd::calls::CallEntity& record = m_calls->record();
        // The offer holds backslash, r, backslash, n as four characters, the answer a real CR and
        // LF. Both must end up as one line break in the pane.
        record.setOffer(CallRtc::OneToOne, QStringLiteral("v=0\\r\\no=<b>peer</b>"));
        record.setAnswer(CallRtc::OneToOne, QStringLiteral("v=0\r\na=answer"));
        record.addLocalCandidate(CallRtc::OneToOne, QStringLiteral("candidate:1"));
        record.addLocalCandidate(CallRtc::OneToOne, QStringLiteral("candidate:2"));
        record.addRemoteCandidate(CallRtc::OneToOne, QStringLiteral("candidate:9"));
        record.setTurnServers({{QStringLiteral("turn:relay.test:3478"), QStringLiteral("alice"),
                                QStringLiteral("secret-credential")}},
                              true);
        // Kept under subscription 4, apart from the OneToOne offer above, so that a tab showing
        // the wrong connection would be noticed.
        record.setOffer(CallRtc::VideoSubscription, QStringLiteral("v=0 sub"), 4);
        CallDiagnosticWindow window;
        // The window is never shown in this test, so the subscription's tab is added by hand.
        window.addSubscriptionTab(4);
        window.refreshAll();
        const QString text = window.widgets()[0]->callStatePane()->toPlainText();
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), first);
        // The record is just as full as in the other rows, so it is the state that suppresses the
        // block, not a lack of data.
        if (!block) {
            QCOMPARE(text, first);
            return;
        }
        // The tags must still be there as letters: a pane that had parsed the text as HTML would
        // have lost them in toPlainText().
        QVERIFY2(text.contains(QStringLiteral("Offer SDP\n======\nv=0\no=<b>peer</b>\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Answer SPD\n=======\nv=0\na=answer\n")));
        QVERIFY(text.contains(
            QStringLiteral("Local ICE candidates\n=================\ncandidate:1\ncandidate:2\n")));
        QVERIFY(text.contains(QStringLiteral("Remote ICE candidates\n==================\ncandidate:9\n")));
        // Matching the end pins the TURN block as the last one. The mask has 8 asterisks for a
        // credential of 17 characters, so it doesn't give the length away.
        QVERIFY(text.endsWith(QStringLiteral("Turn config\n============\nRelay only: 1\n"
                                             "turn:relay.test:3478 (alice:********)")));
        QVERIFY(!text.contains(QStringLiteral("secret-credential")));
        // The subscription's tab shows its own connection, the TURN block of the call.
        const QString sub = window.widgets()[3]->callStatePane()->toPlainText();
        QVERIFY(sub.contains(QStringLiteral("Offer SDP\n======\nv=0 sub\n")));
        QVERIFY(sub.endsWith(QStringLiteral("turn:relay.test:3478 (alice:********)")));
    }

    // Reports reach the tab of their connection only; a selection keeps a pane's text through
    // state changes, reports and resets; switching tabs resets every statistics pane.
    void statisticsAndSelection()
    {
        call(CallStates::CONNECTING);
        CallDiagnosticWindow window;
        window.addSubscriptionTab(4);
        // The connection type and the subscription id together choose the tab: AudioRoom goes to
        // tab 1, subscription 4 to tab 3. No tab belongs to 5, so its report must not show in the
        // others.
        emit m_calls->statsTextReport(CallRtc::AudioRoom, 0, QStringLiteral("audio <i>stats</i>"));
        emit m_calls->statsTextReport(CallRtc::VideoSubscription, 4, QStringLiteral("sub 4"));
        emit m_calls->statsTextReport(CallRtc::VideoSubscription, 5, QStringLiteral("sub 5"));
        // A statistics pane that has had no report reads "---", which is also what a reset puts
        // back.
        QCOMPARE(window.widgets()[0]->statsPane()->toPlainText(), QStringLiteral("---"));
        QCOMPARE(window.widgets()[1]->statsPane()->toPlainText(), QStringLiteral("audio <i>stats</i>"));
        QCOMPARE(window.widgets()[3]->statsPane()->toPlainText(), QStringLiteral("sub 4"));

        QTextEdit* state = window.widgets()[0]->callStatePane();
        state->selectAll();
        const QString kept = state->toPlainText();
        // Both the manager's state change and the record's own signal ask for a refresh. The pane
        // with the selection has to sit them out, while tab 1, with nothing selected, already
        // shows the new state.
        m_calls->setCallState(CallStates::ACTIVE);
        emit m_calls->record().dataChanged();
        QCOMPARE(state->toPlainText(), kept);
        QCOMPARE(window.widgets()[1]->callStatePane()->toPlainText().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("CALL STATE: ACTIVE CALL"));
        QTextEdit* stats = window.widgets()[1]->statsPane();
        stats->selectAll();
        // Switching tabs resets the statistics: tab 3 falls back to "---", while tab 1 keeps its
        // report because its text is selected.
        window.tabs()->setCurrentIndex(2);
        QCOMPARE(stats->toPlainText(), QStringLiteral("audio <i>stats</i>"));
        QCOMPARE(window.widgets()[3]->statsPane()->toPlainText(), QStringLiteral("---"));
        // Moving the cursor without keeping the anchor drops the selection, so the next refresh
        // may replace the text that was held until now.
        state->moveCursor(QTextCursor::End);
        window.refreshAll();
        QCOMPARE(state->toPlainText().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("CALL STATE: ACTIVE CALL"));
    }

    // Without a call "SEND LOG" sends nothing; with one it sends the user, the call, its report,
    // forty asterisks and the whole log, in UTF-8, as "CALL-LOG-UUID" and the call id.
    void sendLog()
    {
        QTemporaryDir folder;
        // The sent text includes the log, so the log is given a file of its own in which the line
        // written below can be found.
        QVERIFY(cvd::AppLog::instance()->openFile(0, folder.filePath(QStringLiteral("test.log"))));
        cvd::log("calls", cvd::LogLevel::Info, 0, "Ωmega in the log");
        // An INACTIVE call counts as no call, so the first click must leave the shell's list
        // empty.
        call(CallStates::INACTIVE);
        CallDiagnosticWindow window;
        window.sendLogButton()->click();
        QVERIFY(m_shell.sent.isEmpty());

        call(CallStates::ACTIVE);
        m_calls->record().setOffer(CallRtc::OneToOne, QStringLiteral("v=0"));
        window.sendLogButton()->click();
        // Done before the checks: a failing QCOMPARE returns at once, and the temporary folder
        // goes away with this function.
        cvd::AppLog::instance()->openFile(0, QString());
        QCOMPARE(m_shell.sent.size(), 1);
        QCOMPARE(m_shell.sent[0].second, QStringLiteral("CALL-LOG-UUID99"));
        const QString text = QString::fromUtf8(m_shell.sent[0].first);
        // The call was never activated, so its time is 0 seconds since the epoch. It is turned
        // into local time here as well, so the check holds in any time zone; an hour ahead of UTC
        // it reads 01:00:00.
        const QString activated =
            QDateTime::fromSecsSinceEpoch(0).toLocalTime().toString(QStringLiteral("hh:mm:ss"));
        QVERIFY2(text.startsWith(QStringLiteral("uid = 1\nphone = 15550001\nname = Zoë Ωmega\ncallId = 99\n"
                                                "activatedAt = ")),
                 qPrintable(text));
        QVERIFY(text.contains(activated + QStringLiteral("\nduration = 0 seconds\n\n")));
        QVERIFY(text.contains(m_calls->record().fullReport() + QString(40, QLatin1Char('*')) +
                              QLatin1Char('\n')));
        QVERIFY(text.contains(QStringLiteral("Ωmega in the log")));
    }

    // The program's main window opens the window with Ctrl+Shift+D, the same one every time.
    void opener()
    {
        call(CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        QVERIFY(ui->createMainWindow());
        ui->showMainWindow();
        QWidget* main = ui->mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTest::keyClick(main, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        CallDiagnosticWindow* window = ui->callDiagnosticWindow();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        window->close();
        QVERIFY(window->isHidden());
        QTest::keyClick(main, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        // The pointer taken before the close is compared, so closing must hide the window and the
        // shortcut must show it again rather than make a second one.
        QCOMPARE(ui->callDiagnosticWindow(), window);
        QVERIFY(window->isVisible());
        // The windows go while the calls manager still exists; cleanup() drops it right after this
        // test.
        ui->destroyWindows();
    }
};

// The test class is declared in a source file, so its moc output has to be included at the end,
// after the class is complete.
QTEST_MAIN(TestCallDiagnosticWindow)
#include "tst_calldiagnosticwindow.moc"
