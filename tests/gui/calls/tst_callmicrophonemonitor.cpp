#include "base/calls/callsaudiodetector.h"
#include "core/globalconfig.h"
#include "gui/calls/callmicrophonemonitor.h"
#include "gui/calls/dialogs/callssettingsdialog.h"
#include "gui/calls/micproblemsdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using cvd::CallGuiMode;
using cvd::calls::CallEntity;
using cvd::gui::CallMicrophoneMonitor;
using cvd::gui::UiFacade;

// The microphone watch of a call: the muted hint and the check that opens the problems dialog.
class TestCallMicrophoneMonitor : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SurfaceCallsManager> m_calls;
    std::unique_ptr<QWidget> m_host;

    void activeCall(bool muted, qint64 callId = 1)
    {
        m_calls->setCall(7, cvd::base::PeerId(cvd::base::PeerId::User, 5), callId, cvd::CallStates::ACTIVE);
        m_calls->record().setFlag(CallEntity::MicrophoneMuted, muted);
    }

    // Each case is a call of its own: the notice shows once per call.
    qint64 m_callId = 0;
    void newCall(bool muted) { activeCall(muted, ++m_callId); }

    static void closeNotice(cvd::gui::MicProblemsDialog* dialog)
    {
        QTest::mouseClick(dialog->holder()->cancelButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
    }

    void cleanupTestCase() { UiFacade::instance()->destroyWindows(); }

    void init()
    {
        m_calls = std::make_unique<SurfaceCallsManager>();
        // The call widget's place in the main window.
        m_host = std::make_unique<QWidget>(UiFacade::instance()->mainWindow());
        m_host->setGeometry(UiFacade::instance()->mainWindow()->rect());
        m_host->show();
        cvd::config::callsConfig().setMicProblemNotifySeconds(15);
        cvd::config::callsConfig().setMicProblemSound(false);
        cvd::config::callsConfig().setShowMicProblemDialog(true);
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Screen);
    }

    void cleanup()
    {
        // A notice a failed case left open would keep every later one from opening.
        for (cvd::gui::MicProblemsDialog* open :
             UiFacade::instance()->mainWindow()->findChildren<cvd::gui::MicProblemsDialog*>()) {
            if (open->holder() != nullptr && !open->holder()->isFinished()) {
                closeNotice(open);
            }
        }
        QTRY_VERIFY(!CallMicrophoneMonitor::isDialogShown());
        m_host.reset();
        m_calls.reset();
        cvd::AnimationManager::instance()->stopAll();
    }

    void micCheckInterval_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("checking");
        QTest::newRow("every 15 s") << 15 << true;
        QTest::newRow("switched off") << 0 << false;
    }

    // The check starts when the call becomes active; an interval of 0 switches it off.
    void micCheckInterval()
    {
        QFETCH(int, seconds);
        QFETCH(bool, checking);
        cvd::config::callsConfig().setMicProblemNotifySeconds(seconds);
        CallMicrophoneMonitor monitor(m_host.get());
        newCall(false);
        monitor.onCallActive();
        QCOMPARE(monitor.micCheckTimer().isActive(), checking);
        if (checking) {
            QCOMPARE(monitor.micCheckTimer().interval(), seconds * 1000);
        }
    }

    void oncePerCall_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("nextCallNoticed");
        QTest::newRow("closed") << false << true;
        QTest::newRow("don't show it anymore") << true << false;
    }

    // Without an input device the check opens the notice at once; a second watch opens none while
    // it is open. "Close" stores the check box's choice; the call shows the notice no more, from
    // any of its call widgets, however often its checks come: the next call does again, unless
    // the notice was turned off.
    void oncePerCall()
    {
        QFETCH(bool, tick);
        QFETCH(bool, nextCallNoticed);
        CallMicrophoneMonitor first(m_host.get());
        CallMicrophoneMonitor second(m_host.get());
        newCall(false);
        first.onCallActive();
        second.onCallActive();
        first.micCheckTimer().start(0);
        QTRY_VERIFY(first.dialog() != nullptr);
        QVERIFY(CallMicrophoneMonitor::isDialogShown());
        QVERIFY(first.dialog()->holder() != nullptr);
        QCOMPARE(first.dialog()->title(), QStringLiteral("Your microphone isn't working."));
        second.micCheckTimer().start(0);
        QTRY_VERIFY(!second.micCheckTimer().isActive());
        QCOMPARE(second.dialog(), nullptr);

        if (tick) {
            first.dialog()->dontShowBox()->click();
        }
        QSignalSpy closed(first.dialog(), &cvd::gui::MicProblemsDialog::closed);
        closeNotice(first.dialog());
        QCOMPARE(closed.size(), 1);
        QCOMPARE(cvd::config::callsConfig().showMicProblemDialog(), !tick);
        QVERIFY(!first.micCheckTimer().isActive());
        QTRY_VERIFY(!CallMicrophoneMonitor::isDialogShown());

        // The same call: neither its widget nor another one of it tells again.
        for (CallMicrophoneMonitor* monitor : {&first, &second}) {
            monitor->onCallActive();
            monitor->micCheckTimer().start(0);
            QTRY_VERIFY(!monitor->micCheckTimer().isActive());
            QVERIFY(!CallMicrophoneMonitor::isDialogShown());
        }

        newCall(false);
        second.onCallActive();
        second.micCheckTimer().start(0);
        QTRY_VERIFY(!second.micCheckTimer().isActive());
        QCOMPARE(CallMicrophoneMonitor::isDialogShown(), nextCallNoticed);
    }

    // The notice lies on the call widget and nothing covers the rest of it: a press on a
    // control of the call beside the card reaches the control, and the card stays.
    void leavesTheCallsControlsTheirClicks()
    {
        auto* control = new QPushButton(QStringLiteral("Screencast"), m_host.get());
        control->setGeometry(10, m_host->height() - 50, 120, 40);
        control->show();
        QSignalSpy pressed(control, &QPushButton::clicked);
        CallMicrophoneMonitor monitor(m_host.get());
        newCall(false);
        monitor.onCallActive();
        monitor.micCheckTimer().start(0);
        QTRY_VERIFY(monitor.dialog() != nullptr);
        QVERIFY(monitor.dialog()->holder()->isVisible());
        QVERIFY(!monitor.dialog()->holder()->geometry().intersects(control->geometry()));

        QWidget* window = UiFacade::instance()->mainWindow();
        const QPoint at = control->mapTo(window, control->rect().center());
        QCOMPARE(window->childAt(at), control);
        QTest::mouseClick(window->childAt(at), Qt::LeftButton);
        QCOMPARE(pressed.size(), 1);
        QVERIFY(monitor.dialog() != nullptr);
        QVERIFY(!monitor.dialog()->holder()->isFinished());
        // The card follows the widget's size.
        m_host->resize(m_host->width() - 100, m_host->height());
        QVERIFY(qAbs(monitor.dialog()->holder()->geometry().center().x() - m_host->width() / 2) <= 1);
        closeNotice(monitor.dialog());
        QTRY_VERIFY(!CallMicrophoneMonitor::isDialogShown());
    }

    void showSettingsOpensTheCallsSettings_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::newRow("settings closed") << false;
        QTest::newRow("don't show it anymore") << true;
    }

    // "Show settings" keeps the check box's choice and opens the calls settings; the call shows
    // the notice no more.
    void showSettingsOpensTheCallsSettings()
    {
        QFETCH(bool, tick);
        CallMicrophoneMonitor monitor(m_host.get());
        newCall(false);
        monitor.onCallActive();
        monitor.micCheckTimer().start(0);
        QTRY_VERIFY(monitor.dialog() != nullptr);
        QCOMPARE(monitor.dialog()->acceptText(), QStringLiteral("Show settings"));
        if (tick) {
            monitor.dialog()->dontShowBox()->click();
        }
        QSignalSpy pressed(monitor.dialog(), &cvd::gui::MicProblemsDialog::showSettingsPressed);
        QTest::mouseClick(monitor.dialog()->holder()->acceptButton(), Qt::LeftButton);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(cvd::config::callsConfig().showMicProblemDialog(), !tick);
        QTRY_VERIFY(!CallMicrophoneMonitor::isDialogShown());
        auto* settings = UiFacade::instance()->mainWindow()->findChild<cvd::gui::CallsSettingsDialog*>();
        QVERIFY(settings != nullptr);
        QVERIFY(settings->holder() != nullptr);
        QTest::mouseClick(settings->holder()->closeButton(), Qt::LeftButton);
        QVERIFY(!monitor.micCheckTimer().isActive());
        QTRY_VERIFY(UiFacade::instance()->mainWindow()->findChild<cvd::gui::CallsSettingsDialog*>() ==
                    nullptr);
        monitor.micCheckTimer().start(0);
        QTRY_VERIFY(!monitor.micCheckTimer().isActive());
        QVERIFY(!CallMicrophoneMonitor::isDialogShown());
    }

    void noNoticeAfterTheCall_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("noticeShown");
        QTest::newRow("disconnected while the notice shows") << "disconnected" << true;
        QTest::newRow("reset while the notice shows") << "reset" << true;
        QTest::newRow("failed while the notice shows") << "failed" << true;
        QTest::newRow("reset while the check waits") << "reset" << false;
        QTest::newRow("failed while the check waits") << "failed" << false;
    }

    // The microphone is watched during the call only: once it has ended, or the widget was reset,
    // closing the notice starts no check and a check still due opens nothing.
    void noNoticeAfterTheCall()
    {
        QFETCH(QString, end);
        QFETCH(bool, noticeShown);
        CallMicrophoneMonitor monitor(m_host.get());
        newCall(false);
        monitor.onCallActive();
        QVERIFY(monitor.micCheckTimer().isActive());
        if (noticeShown) {
            monitor.micCheckTimer().start(0);
            QTRY_VERIFY(monitor.dialog() != nullptr);
        }
        if (end == QLatin1String("reset")) {
            monitor.reset();
            QVERIFY(!monitor.micCheckTimer().isActive());
        } else if (end == QLatin1String("disconnected")) {
            m_calls->setCallState(cvd::CallStates::DISCONNECTING);
            monitor.onCallDisconnecting();
            m_calls->setCallState(cvd::CallStates::INACTIVE);
        } else {
            m_calls->setCallState(cvd::CallStates::ERROR);
        }
        if (noticeShown) {
            closeNotice(monitor.dialog());
            QVERIFY(!monitor.micCheckTimer().isActive());
            QTRY_VERIFY(!CallMicrophoneMonitor::isDialogShown());
        }
        monitor.micCheckTimer().start(0);
        QTRY_VERIFY(!monitor.micCheckTimer().isActive());
        QVERIFY(!CallMicrophoneMonitor::isDialogShown());
        QCOMPARE(monitor.dialog(), nullptr);
    }

    // A notice outlives the monitor that opened it (the floating window changed its mode): it
    // closes as ever, and the call's next widget tells no more; the next call's does.
    void noticeAfterItsMonitorWent()
    {
        newCall(false);
        auto gone = std::make_unique<CallMicrophoneMonitor>(m_host.get());
        gone->onCallActive();
        gone->micCheckTimer().start(0);
        QTRY_VERIFY(gone->dialog() != nullptr);
        QPointer<cvd::gui::MicProblemsDialog> dialog = gone->dialog();
        gone.reset();
        closeNotice(dialog);
        QTRY_VERIFY(dialog == nullptr);
        QVERIFY(!CallMicrophoneMonitor::isDialogShown());

        CallMicrophoneMonitor next(m_host.get());
        next.onCallActive();
        next.micCheckTimer().start(0);
        QTRY_VERIFY(!next.micCheckTimer().isActive());
        QVERIFY(!CallMicrophoneMonitor::isDialogShown());
        newCall(false);
        next.onCallActive();
        next.micCheckTimer().start(0);
        QTRY_VERIFY(next.dialog() != nullptr);
        closeNotice(next.dialog());
        QTRY_VERIFY(!CallMicrophoneMonitor::isDialogShown());
    }

    // Speaking while muted shows the hint; a click unmutes and hides it. In the sharing strip
    // nothing shows.
    void mutedHint()
    {
        CallMicrophoneMonitor monitor(m_host.get());
        newCall(true);
        UiFacade::instance()->setCallGuiMode(CallGuiMode::SharingStrip);
        emit monitor.speechDetector()->audioDetected(0.5f);
        QVERIFY(monitor.mutedHint()->isHidden());

        UiFacade::instance()->setCallGuiMode(CallGuiMode::Screen);
        emit monitor.speechDetector()->audioDetected(0.5f);
        QVERIFY(!monitor.mutedHint()->isHidden());
        QVERIFY(monitor.mutedHintTimer().isActive());
        monitor.mutedHint()->click();
        QCOMPARE(m_calls->requests, QStringList{"microphone"});
        QVERIFY(monitor.mutedHint()->isHidden());
        QVERIFY(!monitor.mutedHintTimer().isActive());
    }
};

QTEST_MAIN(TestCallMicrophoneMonitor)
#include "tst_callmicrophonemonitor.moc"
