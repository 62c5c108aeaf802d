#include "base/context/context.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "contextfixture.h"
#include "core/globalconfig.h"
#include "managerfixture.h"
#include "tests/support/logcapture.h"
#include "tests/support/wirebytes.h"
#include "tl/generated/account.h"
#include "tl/generated/administration.h"
#include "tl/generated/auth.h"
#include "tl/generated/config.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QtEndian>
#include <QtTest>

using cvd::AppExitReasons;
using cvd::base::AccountManager;
using cvd::base::CVAppManager;
using cvd::base::PeerId;

namespace {

QTimer* timer(CVAppManager& manager, const char* name)
{
    return manager.findChild<QTimer*>(QLatin1String(name));
}

void fire(QTimer* timer)
{
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}

QSharedPointer<tl::organization::TL_organization> organization(qint32 id, bool registered)
{
    auto result = QSharedPointer<tl::organization::TL_organization>::create();
    result->id = id;
    result->name = QStringLiteral("Organization %1").arg(id);
    if (registered) {
        result->registrationState =
            QSharedPointer<tl::organization::TL_registrationStateRegistered>::create();
    } else {
        result->registrationState =
            QSharedPointer<tl::organization::TL_registrationStateRegistrationOpen>::create();
    }
    return result;
}

QSharedPointer<tl::TL_account> account(qint32 id, const QList<qint32>& registeredOrganizations)
{
    auto result = QSharedPointer<tl::TL_account>::create();
    result->id = id;
    for (const qint32 organizationId : registeredOrganizations) {
        result->joinedOrganizations.append(organization(organizationId, true));
    }
    return result;
}

} // namespace

class TestAppManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<ManagerNetworkService> m_service;
    std::unique_ptr<RecordingHost> m_host;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<CVAppManager> m_manager;
    std::unique_ptr<AccountManager> m_accounts;
    std::unique_ptr<ReplyTable> m_backend;
    QStringList m_contextLog;

    // A signed-in account with the organizations, each with its context.
    void signIn(const QList<qint32>& organizations)
    {
        cvd::config::currentAuthKey().expiresAt = m_clock->server + 3600;
        cvd::config::currentAuthKey().kind = 1;
        m_accounts->setAccount(*account(7, organizations));
        m_backend->pump();
    }

private slots:
    void init()
    {
        cvd::config::resetGlobalConfig();
        m_environment = std::make_unique<TestEnvironment>();
        m_service = std::make_unique<ManagerNetworkService>();
        m_service->currentState = cvd::NetworkService::Stopped;
        m_host = std::make_unique<RecordingHost>();
        m_clock = std::make_unique<FakeClock>();
        m_manager = std::make_unique<CVAppManager>(m_host.get(), m_service.get(), m_clock.get());
        m_manager->setContextFactories(
            [this](cvd::base::CVOrganization* organization) {
                return new FakeContext(organization->id(), false, &m_contextLog);
            },
            [this](qint32 id, const QString& token) {
                auto* context = new FakeContext(id, true, &m_contextLog);
                context->setOrganizationToken(token);
                return context;
            });
        m_accounts = std::make_unique<AccountManager>(m_host.get());
        m_backend = std::make_unique<ReplyTable>(*m_service);
        m_contextLog.clear();
    }

    void cleanup()
    {
        m_accounts.reset();
        m_manager.reset();
        m_backend.reset();
        m_service.reset();
        m_environment.reset();
    }

    void activatesOnceAndRestartsOnce()
    {
        QVERIFY(m_manager->activate());
        QCOMPARE(m_service->starts, 1);
        QVERIFY(!m_manager->activate());
        QCOMPARE(m_service->starts, 1);

        m_manager->restart(false);
        m_manager->restart(false);
        QCOMPARE(m_service->stops, 1);
        QCOMPARE(m_manager->state(), CVAppManager::Restarting);
        QTimer* activation = timer(*m_manager, "activationTimer");
        QVERIFY(activation->isActive());
        QCOMPARE(activation->interval(), 1500);
        fire(activation);
        QCOMPARE(m_manager->state(), CVAppManager::Active);
        QCOMPARE(m_service->starts, 2);
    }

    void stopsByReason_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("quitTimer");
        QTest::newRow("user quit") << int(AppExitReasons::UserQuit) << true;
        QTest::newRow("update restart") << int(AppExitReasons::UpdateRestart) << true;
        QTest::newRow("system quit") << int(AppExitReasons::SystemQuit) << false;
        QTest::newRow("settings restart") << int(AppExitReasons::SettingsRestart) << true;
    }

    void stopsByReason()
    {
        QFETCH(int, reason);
        QFETCH(bool, quitTimer);
        m_manager->activate();
        m_manager->stop(AppExitReasons(reason));
        QCOMPARE(m_manager->state(), CVAppManager::Stopped);
        QCOMPARE(cvd::config::appStopReason(), quint8(reason));
        QTimer* quit = timer(*m_manager, "quitTimer");
        QCOMPARE(quit->isActive(), quitTimer);
        if (quitTimer) {
            QCOMPARE(quit->interval(), 5000);
            fire(quit);
            QVERIFY(m_host->events.contains(QStringLiteral("quit")));
        }
        m_host->events.clear();
        m_manager->onSessionsStopped();
        QCOMPARE(m_host->events.contains(QStringLiteral("quit")), reason != int(AppExitReasons::SystemQuit));
    }

    void stopWhileStoppedDoesNothing()
    {
        m_manager->stop(AppExitReasons::UserQuit);
        QCOMPARE(cvd::config::appStopReason(), quint8(0));
        QVERIFY(!timer(*m_manager, "quitTimer")->isActive());
        QCOMPARE(m_service->stops, 0);
        m_manager->onSessionsStopped();
        QVERIFY(!m_host->events.contains(QStringLiteral("quit")));
    }

    void expiredAuthorizationIsDroppedOnActivation_data()
    {
        QTest::addColumn<int>("expiresIn");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("valid") << 60 << false;
        QTest::newRow("expiry now") << 0 << true;
        QTest::newRow("passed") << -60 << true;
    }

    void expiredAuthorizationIsDroppedOnActivation()
    {
        QFETCH(int, expiresIn);
        QFETCH(bool, dropped);
        const auto key = cvd::base::AuthKeyPtr::create(QByteArray(256, 'k'));
        cvd::config::currentAuthKey().key = key;
        cvd::config::currentAuthKey().expiresAt = m_clock->server + expiresIn;
        m_manager->activate();
        QCOMPARE(m_host->events.contains(QStringLiteral("cleanupAllCachedData")), dropped);
        QCOMPARE(m_service->authKeys.last() == key, !dropped);
        QCOMPARE(m_service->authKeys.last()->id() == 0, dropped);
    }

    void fullClearRunsInOrder()
    {
        signIn({5});
        m_host->passcode = true;
        m_host->events.clear();
        m_contextLog.clear();
        m_manager->clear(true);
        const QStringList expected{
            QStringLiteral("dropCurrentCall"),    QStringLiteral("closeAll"),
            QStringLiteral("clearNotifications"), QStringLiteral("resetFileTasks"),
            QStringLiteral("resetMedia"),         QStringLiteral("cleanupAllCachedData"),
            QStringLiteral("clearPasscode"),      QStringLiteral("saveSecureSettings"),
        };
        QCOMPARE(m_host->events, expected);
        QVERIFY(m_contextLog.indexOf(QStringLiteral("user5 pause")) <
                m_contextLog.indexOf(QStringLiteral("cancelRequests 5")));
        QVERIFY(m_contextLog.contains(QStringLiteral("user5 reset")));
        QCOMPARE(cvd::config::currentAuthKey().expiresAt, -1);
        QVERIFY(m_accounts->account()->isTemporary());
        QVERIFY(m_manager->activeContext() == nullptr);
        // The old account's contexts are gone with it.
        QVERIFY(m_contextLog.contains(QStringLiteral("destroyed 5")));
    }

    void dispatchesPushedMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("handled");
        QTest::addColumn<QString>("logLine");

        const auto bytesOf = [](const tl::core::CVLObject& object) {
            tl::core::TLstream stream;
            object.toStream(stream);
            return cvd::testing::streamBytes(stream);
        };
        tl::updates::TL_userUpdatesShort user;
        user.organizationId = 5;
        user.update = QSharedPointer<tl::updates::TL_userUpdateResetNotifySettings>::create();
        tl::updates::TL_userUpdatesShort otherOrganization = user;
        otherOrganization.organizationId = 6;
        tl::updates::TL_transientUpdates transient;
        transient.organizationId = 5;
        transient.mentionedUserEntities = QSharedPointer<tl::TL_mentionedUserEntities>::create();
        tl::updates::TL_accountUpdatesShort accountUpdate;
        accountUpdate.update = QSharedPointer<tl::updates::TL_accountUpdateResetNotifySettings>::create();

        QTest::newRow("user updates")
            << bytesOf(user) << QStringLiteral("user5 handle 36bf4c63") << QString();
        QTest::newRow("user updates of an organization without context")
            << bytesOf(otherOrganization) << QString() << QString();
        QTest::newRow("transient updates")
            << bytesOf(transient) << QStringLiteral("transient5 handle 114fc276") << QString();
        QTest::newRow("account updates without handler")
            << bytesOf(accountUpdate) << QString()
            << QStringLiteral("WARN - app::manager - handlerGlobal() unhandled account updates");
        QTest::newRow("empty result") << bytesOf(tl::CVL_void()) << QString() << QString();
        tl::TL_errorUnauthorizedUser unauthorized;
        QTest::newRow("unauthorized user")
            << bytesOf(unauthorized) << QString()
            << QStringLiteral("ERROR - app::manager - handlerGlobal() errorUnauthorizedUser");
        QTest::newRow("unknown")
            << QByteArray::fromHex("cdab0000") << QString()
            << QStringLiteral(
                   "WARN - app::manager - handlerGlobal() unhandled global msg, type id: 0000abcd");
        QTest::newRow("answer without request")
            << QByteArray::fromHex("0b1e580a"
                                   "44332211"
                                   "88776655"
                                   "b5757299")
            << QString()
            << QStringLiteral(
                   "WARN - app::manager - handlerGlobal() unhandled rpc answer, msg id: 11223344 55667788");
    }

    void dispatchesPushedMessages()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, handled);
        QFETCH(QString, logLine);
        signIn({5});
        m_contextLog.clear();
        LogCapture log(1);
        tl::core::TLstream body;
        for (qsizetype at = 0; at + 4 <= message.size(); at += 4) {
            body << qFromLittleEndian<qint32>(message.constData() + at);
        }
        body.moveReadCursor(0);
        m_service->globalCallback->onResult(body);
        QCOMPARE(m_contextLog, handled.isEmpty() ? QStringList() : QStringList{handled});
        int managerLines = 0;
        for (const QString& line : log.lines()) {
            managerLines += line.contains(QLatin1String("app::manager - handlerGlobal")) ? 1 : 0;
        }
        QCOMPARE(managerLines, logLine.isEmpty() ? 0 : 1);
        if (!logLine.isEmpty()) {
            QVERIFY2(log.lines().last().endsWith(logLine + QLatin1Char('\n')),
                     qPrintable(log.lines().last()));
        }
    }

    void refusedUpdatesStayWithTheContext()
    {
        signIn({5});
        auto* context = static_cast<FakeContext*>(m_manager->findContext(5));
        context->accepts = false;
        m_contextLog.clear();
        QVERIFY(!context->handleUserUpdates(QSharedPointer<tl::updates::TL_userUpdatesShort>::create()));
        QVERIFY(m_contextLog.isEmpty());
    }

    void holdsNotificationsUntilTheLastHandlerCaughtUp()
    {
        m_accounts->setUpdatesHandlerFactory([this](cvd::base::PersistentAccount*) {
            return std::make_unique<RecordingHandler>(QStringLiteral("account"), &m_contextLog);
        });
        signIn({5});
        cvd::base::UpdatesHandlerBase* accountHandler = m_accounts->updatesHandler();
        cvd::base::UpdatesHandlerBase* userHandler = m_manager->findContext(5)->userUpdatesHandler();
        accountHandler->setDifferenceRequested(true);
        userHandler->setDifferenceRequested(true);
        accountHandler->setDifferenceRequested(false);
        QCOMPARE(m_host->holds, (QList<bool>{true, true, true}));
        userHandler->setDifferenceRequested(false);
        QCOMPARE(m_host->holds.last(), false);
    }
};

QTEST_GUILESS_MAIN(TestAppManager)
#include "tst_appmanager.moc"
