#include "core/dcendpoints.h"
#include "gui/dialogs/backendenvdialog.h"
#include "gui/dialogs/connectionstatedialog.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "settingsrig.h"
#include "tests/support/logcapture.h"
#include "tl/generated/auth.h"

#include <QPointer>

// The connection's dialogs: the back-end environment and the connection state.
class TestConnectionDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The environment dialog, which nothing opens: the current environment cannot be chosen; another
    // drops the stored server configuration and endpoints and logs out, the environment kept.
    void backendEnvironmentChoiceLogsOut()
    {
        Program program(true);
        BackEnd backEnd;
        QVERIFY(startInClinic(program, backEnd));
        QVERIFY(config::serverConfig().expires != 0);
        config::setDcEndpoints(
            config::DcEndpoints{config::ServerAddress(QStringLiteral("127.0.0.1"), 443, 0)});
        const quint8 environment = config::environment();
        auto* dialog = new gui::BackendEnvDialog;
        gui::UiFacade::instance()->showDialog(dialog, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        QCOMPARE(dialog->title(), QStringLiteral("Backend"));
        const QStringList names{"Prod", "Demo", "Test", "Dev"};
        for (int choice = 0; choice < gui::BackendEnvDialog::EnvironmentCount; ++choice) {
            QCOMPARE(dialog->button(choice)->text(), names.at(choice));
            QCOMPARE(dialog->button(choice)->isActive(), choice != environment);
        }
        click(dialog->button(environment));
        QCOMPARE(openDialog(), dialog);
        QCOMPARE(backEnd.received(tl::auth::TLPLogOut::TypeId), 0);

        QPointer<gui::BackendEnvDialog> open(dialog);
        click(dialog->button((environment + 2) % gui::BackendEnvDialog::EnvironmentCount));
        // Before the program starts again and fetches them anew.
        QCOMPARE(config::serverConfig().expires, 0);
        QVERIFY(config::dcEndpoints().isEmpty());
        QCOMPARE(config::currentDcEndpoint(), config::ServerAddress());
        QCOMPARE(config::environment(), environment);
        QTRY_VERIFY_WITH_TIMEOUT(open.isNull(), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(backEnd.received(tl::auth::TLPLogOut::TypeId), 1, WaitMs);
    }

    // The network service drops the connection: the box counts down the service's own retry,
    // never a second one of its own, and closes once the service is connected again.
    void connectionStateFollowsTheService()
    {
        Program program(true);
        BackEnd backEnd;
        QVERIFY(startOnline(program, backEnd));
        net::NetworkServiceImpl* service = program.realService();
        QTRY_COMPARE_WITH_TIMEOUT(service->state(), qint32(NetworkService::Connected), WaitMs);
        // One second of the service's delays lasts 200 ms here.
        service->setReconnectDelayUnit(200);
        LogCapture log;
        const quint16 port = backEnd.server.port();
        backEnd.server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<gui::ConnectionStateDialog*>(openDialog()) != nullptr, WaitMs);
        auto* dialog = qobject_cast<gui::ConnectionStateDialog*>(openDialog());
        QVERIFY(dialog->isCounting());
        const qint32 left = service->reconnectSecondsLeft();
        QVERIFY(left >= 1 && left <= service->reconnectDelay());
        QVERIFY(
            dialog->statusLabel()->text().startsWith(QStringLiteral("Connection failed.\nReconnecting in ")));
        QVERIFY(backEnd.server.listen(port));
        QTRY_COMPARE_WITH_TIMEOUT(service->state(), qint32(NetworkService::Connected), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(openDialog() == nullptr, WaitMs);
        QCOMPARE(log.count("ERROR", "net::service", QStringLiteral("reconnect failed (bad state)")), 0);
    }

    // "Quit" and Escape end the program; "Connect now" reconnects at once and waits.
    void connectionStateAnswers_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("connect now") << false;
        QTest::newRow("escape") << true;
    }

    void connectionStateAnswers()
    {
        QFETCH(bool, quit);
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        // Nobody answers at the back end's address: the service gives up and waits for its retry.
        backEnd.server.stop();
        net::NetworkServiceImpl* service = program.realService();
        service->setReconnectDelayUnit(60000);
        QVERIFY(program.steps().startAppManager());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<gui::ConnectionStateDialog*>(openDialog()) != nullptr, WaitMs);
        auto* dialog = qobject_cast<gui::ConnectionStateDialog*>(openDialog());
        QCOMPARE(dialog->statusLabel()->text(),
                 QStringLiteral("Connection failed.\nReconnecting in 5 seconds..."));
        gui::DialogHolder* holder = dialog->holder();
        if (quit) {
            QTest::keyClick(holder, Qt::Key_Escape);
            QCOMPARE(base::CVAppManager::instance()->state(), base::CVAppManager::Stopped);
            return;
        }
        QVERIFY(holder->acceptButton()->isActive());
        click(holder->acceptButton());
        QVERIFY(service->state() != NetworkService::Disconnected);
        QVERIFY(!dialog->isCounting());
        QCOMPARE(openDialog(), dialog);
    }
};

QTEST_APPLESS_MAIN(TestConnectionDialogs)
#include "tst_connectiondialogs.moc"
