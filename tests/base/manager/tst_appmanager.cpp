/*
 * Drives the application manager through its life: activation, restart, stop, sign-in, log-out,
 * contexts, configuration and presence. ManagerRig supplies a network service, a backend, a host
 * and a clock that the tests control, and pump lets queued requests be sent and answered. Setting
 * the service's currentState changes what the manager finds when it asks, while report also
 * announces the change and starts the manager's reaction. Timers are found by name and fired by
 * hand, so no test waits. The order of effects is read from the host's events and from
 * m_contextLog, which the contexts and handlers share.
 */
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/manager/retrybackoff.h"
#include "base/objects/cvorganization.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "contextfixture.h"
#include "core/globalconfig.h"
#include "devserver/configreply.h"
#include "managerfixture.h"
#include "managerrig.h"
#include "tests/support/logcapture.h"
#include "tests/support/wirebytes.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/administration.h"
#include "tl/generated/auth.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/config.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QtEndian>
#include <QtTest>

#include <limits>

using cvd::AppExitReasons;
using cvd::base::AccountManager;
using cvd::base::CVAppManager;
using cvd::base::PeerId;

namespace {

// The object names given to the manager's timers are part of what these tests rely on. An unknown
// name gives a null pointer, which the callers use unchecked.
QTimer* timer(CVAppManager& manager, const char* name)
{
    return manager.findChild<QTimer*>(QLatin1String(name));
}

void fire(QTimer* timer)
{
    // Stopped first, so that a timer found active afterwards must have been started again by its
    // own handler.
    timer->stop();
    // Called by name because timeout is a private signal of QTimer and cannot be emitted from
    // outside.
    QMetaObject::invokeMethod(timer, "timeout");
}

tl::Ptr<tl::TL_account> account(qint32 id, const QList<qint32>& registeredOrganizations)
{
    auto result = tl::Ptr<tl::TL_account>::create();
    result->id = id;
    for (const qint32 organizationId : registeredOrganizations) {
        // The organizations are registered ones, so signing in with this account gives each of
        // them a context.
        result->joinedOrganizations.append(organization(organizationId, true));
    }
    return result;
}

} // namespace

class TestAppManager : public QObject
{
    Q_OBJECT

private:
    ManagerRig m_rig;
    QStringList m_contextLog;

    // A signed-in account with the organizations, each with its context.
    void signIn(const QList<qint32>& organizations)
    {
        // The authorization must be valid before the account is set. One hour is ample, since the
        // rig's clock stands still unless a test moves it.
        cvd::config::currentAuthKey().expiresAt = m_rig.clock->server + 3600;
        cvd::config::currentAuthKey().kind = 1;
        m_rig.accounts->setAccount(*account(7, organizations));
        // Answers what the sign-in asked for, so the contexts exist when signIn returns and later
        // checks start from an empty queue.
        m_rig.backend->pump();
    }

private slots:
    void init() { m_rig.setUp(&m_contextLog); }

    void answeredRequestsLeaveTheDesktop()
    {
        // Declared before the call and the meeting, which use its model, so it is destroyed after
        // them.
        FakeContext context(9, false, &m_contextLog);
        namespace sched = tl::calls::scheduled;
        sched::TL_scheduledCall callObject;
        callObject.id = -1;
        auto user = tl::Ptr<tl::TL_user>::create();
        user->id = 12;
        // The call below names its peer by id 12, so that user has to be in the model first.
        context.model()->addUser(user, true);
        auto peer = tl::Ptr<tl::TL_peerUser>::create();
        peer->userId = 12;
        callObject.peer = peer;
        callObject.startAt = tl::Ptr<tl::TL_realDateTime>::create();
        cvd::base::meetings::ScheduledCall call(context.model(), callObject, true);
        tl::calls::scheduled::meeting::TL_scheduledMeeting meetingObject;
        // The highest bit is set on purpose: read as a signed number this id would be negative,
        // and the key of its notification would differ.
        meetingObject.id = 0x8000000000000005ULL;
        meetingObject.startAt = tl::Ptr<tl::TL_realDateTime>::create();
        cvd::base::meetings::ScheduledMeeting meeting(context.model(), meetingObject, true);

        // A change of a pending request keeps its notification.
        meeting.setChatId(4);
        QVERIFY(m_rig.host->removedKeys.isEmpty());

        // A call request ends by losing its request flag, a meeting request here by being closed.
        // Both have to take their notification away.
        call.setRequest(false);
        meeting.setClosed(true);
        // Ids are written as unsigned 64-bit numbers: -1 becomes 18446744073709551615, and
        // 0x8000000000000005 becomes 9223372036854775808 + 5. The key must match the one the
        // notification was shown under, or it would stay on the desktop.
        QCOMPARE(m_rig.host->removedKeys,
                 (QStringList{QStringLiteral("scheduled-call-0-12-18446744073709551615"),
                              QStringLiteral("scheduled-meeting-9223372036854775813")}));
    }

    void cleanup() { m_rig.tearDown(); }

    void activatesOnceAndRestartsOnce()
    {
        QVERIFY(m_rig.manager->activate());
        QCOMPARE(m_rig.service->starts, 1);
        // The return value tells whether this call did the activation; when already active, the
        // service is not started again.
        QVERIFY(!m_rig.manager->activate());
        QCOMPARE(m_rig.service->starts, 1);

        m_rig.manager->restart(false);
        // A restart under way absorbs the second request, so the service is stopped once.
        m_rig.manager->restart(false);
        QCOMPARE(m_rig.service->stops, 1);
        QCOMPARE(m_rig.manager->state(), CVAppManager::Restarting);
        QTimer* activation = timer(*m_rig.manager, "activationTimer");
        QVERIFY(activation->isActive());
        // The new start waits 1.5 seconds after the stop. Until the timer fires, the state stays
        // Restarting.
        QCOMPARE(activation->interval(), 1500);
        fire(activation);
        QCOMPARE(m_rig.manager->state(), CVAppManager::Active);
        QCOMPARE(m_rig.service->starts, 2);
    }

    void stopsByReason_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("quitTimer");
        // The quit timer is a fallback for sessions that do not end in time. When the system
        // itself is closing, the manager neither sets it nor asks the host to quit.
        QTest::newRow("user quit") << int(AppExitReasons::UserQuit) << true;
        QTest::newRow("update restart") << int(AppExitReasons::UpdateRestart) << true;
        QTest::newRow("system quit") << int(AppExitReasons::SystemQuit) << false;
        QTest::newRow("settings restart") << int(AppExitReasons::SettingsRestart) << true;
    }

    void stopsByReason()
    {
        QFETCH(int, reason);
        QFETCH(bool, quitTimer);
        m_rig.manager->activate();
        // The reasons travel through the table as int, which Qt Test can store without registering
        // the enum type.
        m_rig.manager->stop(AppExitReasons(reason));
        QCOMPARE(m_rig.manager->state(), CVAppManager::Stopped);
        QCOMPARE(cvd::config::appStopReason(), quint8(reason));
        QTimer* quit = timer(*m_rig.manager, "quitTimer");
        QCOMPARE(quit->isActive(), quitTimer);
        if (quitTimer) {
            QCOMPARE(quit->interval(), 5000);
            // Firing the timer before onSessionsStopped shows that the program quits even if the
            // sessions never report their end.
            fire(quit);
            QVERIFY(m_rig.host->events.contains(QStringLiteral("quit")));
        }
        // Forgets the quit caused by the timer, so the next check sees the one that follows the
        // stopped sessions.
        m_rig.host->events.clear();
        m_rig.manager->onSessionsStopped();
        QCOMPARE(m_rig.host->events.contains(QStringLiteral("quit")),
                 reason != int(AppExitReasons::SystemQuit));
    }

    void stopWhileStoppedDoesNothing()
    {
        // A new manager is already stopped. The call must not record a reason, or the end of
        // sessions below would be taken for the end of a wanted quit.
        m_rig.manager->stop(AppExitReasons::UserQuit);
        QCOMPARE(cvd::config::appStopReason(), quint8(0));
        QVERIFY(!timer(*m_rig.manager, "quitTimer")->isActive());
        QCOMPARE(m_rig.service->stops, 0);
        m_rig.manager->onSessionsStopped();
        QVERIFY(!m_rig.host->events.contains(QStringLiteral("quit")));
    }

    void expiredAuthorizationIsDroppedOnActivation_data()
    {
        QTest::addColumn<int>("expiresIn");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("valid") << 60 << false;
        // The boundary belongs to the expired side: an authorization that ends at this very second
        // is dropped.
        QTest::newRow("expiry now") << 0 << true;
        QTest::newRow("passed") << -60 << true;
    }

    void expiredAuthorizationIsDroppedOnActivation()
    {
        QFETCH(int, expiresIn);
        QFETCH(bool, dropped);
        // The content of the key does not matter, just that it is not the empty key, whose id is
        // 0.
        const auto key = cvd::base::AuthKeyPtr::create(QByteArray(256, 'k'));
        cvd::config::currentAuthKey().key = key;
        // Set before activate, because it is the activation that compares the expiry with the
        // server's time.
        cvd::config::currentAuthKey().expiresAt = m_rig.clock->server + expiresIn;
        m_rig.manager->activate();
        QCOMPARE(m_rig.host->events.contains(QStringLiteral("cleanupAllCachedData")), dropped);
        // Compares the pointers, so a valid authorization must reach the service with this very
        // key object. A dropped one is replaced by a key with id 0.
        QCOMPARE(m_rig.service->authKeys.last() == key, !dropped);
        QCOMPARE(m_rig.service->authKeys.last()->id() == 0, dropped);
    }

    void fullClearRunsInOrder()
    {
        signIn({5});
        // clearPasscode appears in the expected list because a passcode is set here.
        m_rig.host->passcode = true;
        m_rig.host->events.clear();
        m_contextLog.clear();
        m_rig.manager->clear(true);
        // The whole list is compared, so an additional event fails the test just like a changed
        // order. The call and the windows go first, before the media and the cached data they may
        // use are cleared.
        const QStringList expected{
            QStringLiteral("dropCurrentCall"),    QStringLiteral("closeAll"),
            QStringLiteral("clearNotifications"), QStringLiteral("resetFileTasks"),
            QStringLiteral("resetMedia"),         QStringLiteral("cleanupAllCachedData"),
            QStringLiteral("clearPasscode"),      QStringLiteral("saveSecureSettings"),
        };
        QCOMPARE(m_rig.host->events, expected);
        // The updates handler is paused before the context's requests are cancelled, so it is no
        // longer at work when its requests go away.
        QVERIFY(m_contextLog.indexOf(QStringLiteral("user5 pause")) <
                m_contextLog.indexOf(QStringLiteral("cancelRequests 5")));
        QVERIFY(m_contextLog.contains(QStringLiteral("user5 reset")));
        // An expiry of -1 marks that there is no authorization, which differs from one that has
        // run out.
        QCOMPARE(cvd::config::currentAuthKey().expiresAt, -1);
        QVERIFY(m_rig.accounts->account()->isTemporary());
        QVERIFY(m_rig.manager->activeContext() == nullptr);
        // The old account's contexts are gone with it.
        QVERIFY(m_contextLog.contains(QStringLiteral("destroyed 5")));
    }

    void dispatchesPushedMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("handled");
        QTest::addColumn<QString>("logLine");

        // Called on each class itself: the schema library keeps its classes' virtual thunks inside.
        const auto bytesOf = [](const auto& object) {
            tl::core::TLstream stream;
            object.toStream(stream);
            return cvd::testing::streamBytes(stream);
        };
        tl::updates::TL_userUpdatesShort user;
        user.organizationId = 5;
        user.update = tl::Ptr<tl::updates::TL_userUpdateResetNotifySettings>::create();
        // A copy that differs in the organization alone, so the two rows show that the
        // organization decides whether a context gets the updates.
        tl::updates::TL_userUpdatesShort otherOrganization = user;
        otherOrganization.organizationId = 6;
        tl::updates::TL_transientUpdates transient;
        transient.organizationId = 5;
        transient.mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
        tl::updates::TL_accountUpdatesShort accountUpdate;
        accountUpdate.update = tl::Ptr<tl::updates::TL_accountUpdateResetNotifySettings>::create();

        QTest::newRow("user updates")
            << bytesOf(user) << QStringLiteral("user5 handle 36bf4c63") << QString();
        // Updates for an organization without a context are dropped silently: no handler runs and
        // the manager writes no line.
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
        // Starts after the sign-in, whose own log lines would otherwise be counted below.
        LogCapture log(1);
        tl::core::TLstream body;
        // Puts the bytes back as 32-bit words, the unit of the stream. The condition stops before
        // an incomplete word, so the loop does not read past the end.
        for (qsizetype at = 0; at + 4 <= message.size(); at += 4) {
            body << qFromLittleEndian<qint32>(message.constData() + at);
        }
        // Writing fills the stream; the cursor has to return to the start before the manager reads
        // the type id.
        body.moveReadCursor(0);
        // Uses the callback the manager itself gave to the service, which is the way messages
        // without a waiting request arrive.
        m_rig.service->globalCallback->onResult(body);
        QCOMPARE(m_contextLog, handled.isEmpty() ? QStringList() : QStringList{handled});
        int managerLines = 0;
        for (const QString& line : log.lines()) {
            // Counts the dispatcher's lines only, so log lines from elsewhere in the program do
            // not disturb the result.
            managerLines += line.contains(QLatin1String("app::manager - handlerGlobal")) ? 1 : 0;
        }
        QCOMPARE(managerLines, logLine.isEmpty() ? 0 : 1);
        if (!logLine.isEmpty()) {
            // A line begins with details that vary, so its end is compared, including the line
            // break.
            QVERIFY2(log.lines().last().endsWith(logLine + QLatin1Char('\n')),
                     qPrintable(log.lines().last()));
        }
    }

    void refusedUpdatesStayWithTheContext()
    {
        signIn({5});
        auto* context = static_cast<FakeContext*>(m_rig.manager->findContext(5));
        // The rig's contexts are FakeContext objects, which makes this cast valid and gives access
        // to the switch that refuses updates.
        context->accepts = false;
        m_contextLog.clear();
        // The refusal comes back as false and no handler is reached, so the caller can tell that
        // the updates were not applied.
        QVERIFY(!context->handleUserUpdates(tl::Ptr<tl::updates::TL_userUpdatesShort>::create()));
        QVERIFY(m_contextLog.isEmpty());
    }

    void holdsNotificationsUntilTheLastHandlerCaughtUp()
    {
        // The factory has to be in place before the sign-in, because the account's handler is made
        // when the account arrives.
        m_rig.accounts->setUpdatesHandlerFactory([this](cvd::base::PersistentAccount*) {
            return std::make_unique<RecordingHandler>(QStringLiteral("account"), &m_contextLog);
        });
        signIn({5});
        // The new account's handler is not catching up.
        QCOMPARE(m_rig.host->holds, QList<bool>{false});
        m_rig.host->holds.clear();
        auto* accountHandler = static_cast<RecordingHandler*>(m_rig.accounts->updatesHandler());
        // This handler belongs to the context of organization 5, so the pointer is good as long as
        // that context stays.
        auto* userHandler =
            static_cast<RecordingHandler*>(m_rig.manager->findContext(5)->userUpdatesHandler());
        accountHandler->setCatchingUp(true);
        userHandler->setCatchingUp(true);
        accountHandler->setCatchingUp(false);
        // Each change reports the overall state: after the account's handler is done the user's
        // handler still catches up, so the third value is true as well.
        QCOMPARE(m_rig.host->holds, (QList<bool>{true, true, true}));
        userHandler->setCatchingUp(false);
        QCOMPARE(m_rig.host->holds.last(), false);
    }

    void releasesNotificationsWhenTheCatchingUpHandlerGoesAway()
    {
        m_rig.accounts->setUpdatesHandlerFactory([this](cvd::base::PersistentAccount*) {
            return std::make_unique<RecordingHandler>(QStringLiteral("account"), &m_contextLog);
        });
        signIn({5, 6});
        // The handler is left catching up on purpose. It will not report its end, so its removal
        // has to release the notifications.
        static_cast<RecordingHandler*>(m_rig.manager->findContext(5)->userUpdatesHandler())
            ->setCatchingUp(true);
        QCOMPARE(m_rig.host->holds.last(), true);
        m_rig.manager->removeContext(5, false);
        QCOMPARE(m_rig.host->holds.last(), false);

        static_cast<RecordingHandler*>(m_rig.accounts->updatesHandler())->setCatchingUp(true);
        QCOMPARE(m_rig.host->holds.last(), true);
        // The same rule for the account's handler, which goes away with the account.
        m_rig.accounts->clear();
        QCOMPARE(m_rig.host->holds.last(), false);
    }

    void refreshesTheConfigurationBeforeItExpires_data()
    {
        QTest::addColumn<qint32>("dateOffset");
        QTest::addColumn<qint32>("expires");
        QTest::addColumn<int>("interval");
        // The interval is the time left plus ten seconds: dated 40 s ago and valid for 60 s, the
        // configuration has 20 s left, which gives 30000 ms.
        QTest::newRow("20 s left") << -40 << 60 << 30000;
        // 0x7fffffff - 1700000000 is 447483647 seconds. In milliseconds that does not fit an int,
        // so the interval stops at the largest int instead of turning negative.
        QTest::newRow("clamped") << 0 << 0x7fffffff - 1700000000 << std::numeric_limits<int>::max();
    }

    void refreshesTheConfigurationBeforeItExpires()
    {
        QFETCH(qint32, dateOffset);
        QFETCH(qint32, expires);
        QFETCH(int, interval);
        cvd::config::ServerConfig valid;
        valid.date = m_rig.clock->server + dateOffset;
        valid.expires = expires;
        cvd::config::setServerConfig(valid);
        bool completed = false;
        m_rig.manager->requestServerConfig([&completed](bool ok) { completed = ok; });
        // With a valid configuration at hand the callback runs inside the call, and the pump below
        // confirms that no request was sent.
        QVERIFY(completed);
        QVERIFY(m_rig.backend->pump().isEmpty());
        QCOMPARE(timer(*m_rig.manager, "configRefreshTimer")->interval(), interval);
    }

    void backsOffRetries_data()
    {
        QTest::addColumn<QList<qint32>>("codes");
        QTest::addColumn<QList<qint32>>("delays");
        QTest::newRow("time-outs double up to a minute")
            << QList<qint32>{1, 1, 1, 1, 1, 1, 1, 1}
            << QList<qint32>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
        // The doubling goes on in the background as 1000, 2000, 4000, 8000, 16000, 32000, and a
        // flood wait raises values below 20000 to that. So the second failure, a time-out, waits
        // 2000, and the last flood wait gets the full 32000.
        QTest::newRow("flood wait waits 20 s at least")
            << QList<qint32>{34, 2, 34, 34, 34, 34} << QList<qint32>{20000, 2000, 20000, 20000, 20000, 32000};
    }

    void backsOffRetries()
    {
        QFETCH(QList<qint32>, codes);
        QFETCH(QList<qint32>, delays);
        cvd::base::RetryBackoff backoff;
        QList<qint32> actual;
        for (const qint32 code : codes) {
            actual.append(backoff.nextDelayMs(cvd::Error(code)));
        }
        QCOMPARE(actual, delays);
        backoff.reset();
        QCOMPARE(backoff.nextDelayMs(cvd::Error(1)), 1000);
        // After a reset the next failure counts as the first again, even though a delay has
        // already been taken for it.
        QVERIFY(backoff.isFirstFailure());
    }

    void fetchesAnExpiredConfiguration()
    {
        const auto config = cvd::devserver::configReply(cvd::config::ServerConfig(), m_rig.clock->server, 100,
                                                        QStringLiteral("127.0.0.1"), 1);
        // The replies are used in order: two failures, then the configuration, so one test passes
        // through the first try, a retry and the success.
        m_rig.backend->setReplies(tl::config::TLPGetConfig::TypeId,
                                  {{tl::Ptr<tl::TL_errorBadRequestFloodWait20>::create(), true},
                                   {tl::Ptr<tl::TL_errorBadRequestFloodWait20>::create(), true},
                                   {config, false}});
        // The request goes out only over a connection, and this test sends no report of a changed
        // state.
        m_rig.service->currentState = cvd::NetworkService::Connected;
        QList<bool> results;
        m_rig.manager->requestServerConfig([&results](bool ok) { results.append(ok); });
        QCOMPARE(m_rig.backend->pump().size(), 1);
        // The caller learns of the first failure at once instead of waiting for the retries, which
        // run on the timer.
        QCOMPARE(results, QList<bool>{false});
        QTimer* retry = timer(*m_rig.manager, "configRetryTimer");
        QVERIFY(retry->isActive());
        QCOMPARE(retry->interval(), 20000);
        QVERIFY(m_rig.backend->pump().isEmpty());
        fire(retry);
        QCOMPARE(m_rig.backend->pump().size(), 1);
        // The second delay would be 2000 ms, but a flood wait keeps it at 20 seconds.
        QCOMPARE(retry->interval(), 20000);
        fire(retry);
        QCOMPARE(m_rig.backend->pump().size(), 1);
        QVERIFY(!retry->isActive());
        QCOMPARE(cvd::config::serverConfig().expires, 100);
        // Valid for 100 seconds from now, plus the ten seconds of margin, makes 110000 ms.
        QCOMPARE(timer(*m_rig.manager, "configRefreshTimer")->interval(), 110000);
    }

    void followsTheNetworkState_data()
    {
        QTest::addColumn<qint32>("keyId");
        QTest::addColumn<qint32>("expiresIn");
        QTest::addColumn<qint32>("kind");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("outcome");
        // A connection with an empty key cannot carry the account, so the manager restarts even
        // with an account and a valid expiry.
        QTest::newRow("zero key") << 0 << 3600 << 1 << true << "restart";
        // Here -1 is not an offset but the mark for no authorization, and it is written to the key
        // as it stands.
        QTest::newRow("no authorization") << 1 << -1 << 0 << false << "sign-in";
        QTest::newRow("reconnection") << 1 << 3600 << 1 << true << "activate";
        QTest::newRow("account to fetch") << 1 << 3600 << 1 << false << "fetch";
        QTest::newRow("guest with account") << 1 << 3600 << 3 << true << "activate";
        // An ordinary account that is missing can be fetched, as in the row "account to fetch". A
        // guest's cannot, so the manager starts over.
        QTest::newRow("guest without account") << 1 << 3600 << 3 << false << "restart";
        QTest::newRow("expired") << 1 << -10 << 1 << true << "restart";
    }

    void followsTheNetworkState()
    {
        QFETCH(qint32, keyId);
        QFETCH(qint32, expiresIn);
        QFETCH(qint32, kind);
        QFETCH(bool, signedIn);
        QFETCH(QString, outcome);
        if (signedIn) {
            signIn({5});
        }
        // Activated before the key is set up, because activation itself drops an expired
        // authorization. This way the report below meets the state from the table.
        m_rig.manager->activate();
        cvd::config::currentAuthKey().key = keyId != 0 ? cvd::base::AuthKeyPtr::create(QByteArray(256, 'k'))
                                                       : cvd::base::AuthKeyPtr::create();
        cvd::config::currentAuthKey().expiresAt = expiresIn == -1 ? -1 : m_rig.clock->server + expiresIn;
        cvd::config::currentAuthKey().kind = kind;
        m_rig.host->events.clear();
        m_contextLog.clear();
        // The sign-in has sent requests of its own, which must not be mistaken for those made on
        // connecting.
        m_rig.backend->sent.clear();
        m_rig.service->report(cvd::NetworkService::Connected);
        m_rig.backend->pump();
        const QList<quint32> sent = m_rig.backend->sentTypeIds();
        if (outcome == QLatin1String("restart")) {
            QCOMPARE(m_rig.manager->state(), CVAppManager::Restarting);
            QVERIFY(timer(*m_rig.manager, "activationTimer")->isActive());
        } else {
            QCOMPARE(m_rig.manager->state(), CVAppManager::Active);
            // The configuration is requested whenever the connection is kept, with or without an
            // account.
            QVERIFY(sent.contains(tl::config::TLPGetConfig::TypeId));
        }
        QCOMPARE(m_rig.host->events.contains(QStringLiteral("screen 1")),
                 outcome == QLatin1String("sign-in"));
        // Compared in both directions: the handler starts when the account activates and must stay
        // silent in the other outcomes.
        QCOMPARE(m_contextLog.contains(QStringLiteral("user5 start")), outcome == QLatin1String("activate"));
        QCOMPARE(sent.contains(tl::account::TLPGetCurrentAccount::TypeId), outcome == QLatin1String("fetch"));
    }

    void pausesOnDisconnectionAndResumesOnConnection()
    {
        signIn({5});
        m_rig.manager->activate();
        // With the empty key the second report would lead to a restart instead of resuming the
        // account.
        cvd::config::currentAuthKey().key = cvd::base::AuthKeyPtr::create(QByteArray(256, 'k'));
        m_contextLog.clear();
        m_rig.service->report(cvd::NetworkService::Disconnected);
        QVERIFY(m_rig.host->events.contains(QStringLiteral("connectionDialog")));
        QVERIFY(m_contextLog.contains(QStringLiteral("user5 pause")));
        // The cache is saved on the loss of the connection, so the state up to then is kept
        // however long the break lasts.
        QVERIFY(m_contextLog.contains(QStringLiteral("saveDataCache 5")));
        m_contextLog.clear();
        m_rig.service->report(cvd::NetworkService::Connected);
        QVERIFY(m_contextLog.contains(QStringLiteral("user5 start")));
        m_contextLog.clear();
        m_rig.manager->onSessionCreated();
        // A new session may have missed updates, so both handlers of the context resync, the
        // user's before the transient one.
        QCOMPARE(m_contextLog,
                 (QStringList{QStringLiteral("user5 resync"), QStringLiteral("transient5 resync")}));
    }

    // A call does not outlive the network: a stop or a loss leaves it, connecting does not.
    void networkLossDropsTheCall_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("stopped") << int(cvd::NetworkService::Stopped) << true;
        QTest::newRow("disconnected") << int(cvd::NetworkService::Disconnected) << true;
        QTest::newRow("connecting") << int(cvd::NetworkService::Connecting) << false;
    }

    void networkLossDropsTheCall()
    {
        QFETCH(int, state);
        QFETCH(bool, dropped);
        signIn({5});
        m_rig.manager->activateAccount();
        m_rig.host->events.clear();
        m_rig.service->report(state);
        // Counts the event instead of looking for it, so dropping the call twice would fail as
        // well.
        QCOMPARE(m_rig.host->events.count(QStringLiteral("dropCurrentCall")), dropped ? 1 : 0);
    }

    // The account's contexts load when it activates; a community that comes while it is active (a
    // registration in a new one) loads at once, not at the next activation.
    void aCommunityAddedWhileActiveLoads()
    {
        signIn({5});
        // Contexts exist after the sign-in but load on activation; clearing here shows that the
        // reload comes from activateAccount.
        m_contextLog.clear();
        m_rig.manager->activateAccount();
        QVERIFY(m_contextLog.contains(QStringLiteral("reload 5")));
        m_contextLog.clear();
        // The same account id with one more organization is an update of the current account, so
        // the context of 5 is kept and not reloaded.
        m_rig.accounts->setAccount(*account(7, {5, 6}));
        m_rig.backend->pump();
        QVERIFY(m_rig.manager->contexts().contains(6));
        QCOMPARE(m_contextLog.count(QStringLiteral("reload 6")), 1);
        QVERIFY(!m_contextLog.contains(QStringLiteral("reload 5")));
    }

    void activatesContextsAndChoosesScreens()
    {
        signIn({5, 6});
        QCOMPARE(m_rig.manager->contexts().keys(), (QList<qint32>{5, 6}));
        m_rig.service->currentState = cvd::NetworkService::Connected;
        m_rig.host->events.clear();
        m_contextLog.clear();
        m_rig.manager->activateContext(5, PeerId(), false);
        QVERIFY(m_contextLog.contains(QStringLiteral("activated 5")));
        QVERIFY(m_rig.host->events.contains(QStringLiteral("closeAll")));
        QCOMPARE(m_rig.host->screens.last(), cvd::ScreenId::Main);
        // The single request is the presence report to the organization that has become active.
        QCOMPARE(m_rig.backend->pump().size(), 1);

        // The same context again: no dialogs closed, no presence report, only the screen.
        m_rig.host->events.clear();
        m_rig.manager->activateContext(5, PeerId(PeerId::User, 9), true);
        QCOMPARE(m_rig.host->events, QStringList{QStringLiteral("showPeerHistory")});
        QCOMPARE(m_rig.manager->activeContext()->currentPeerId(), PeerId(PeerId::User, 9));
        QVERIFY(m_rig.backend->pump().isEmpty());

        // Another one: the old one reports offline and forgets its chat.
        m_rig.manager->activateContext(6, PeerId(), false);
        const QList<ReplyTable::Sent> sent = m_rig.backend->pump();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.first().organizationId, 5);
        QCOMPARE(sent.last().organizationId, 6);
        QVERIFY(m_rig.manager->findContext(5)->currentPeerId().isNone());

        // Removing the active context leaves none active and returns to the startup screen. The
        // flag true also deletes its cached data, whereas a removal with false is used where the
        // data may stay.
        m_rig.manager->removeContext(6, true);
        QVERIFY(m_rig.manager->activeContext() == nullptr);
        QCOMPARE(m_rig.host->screens.last(), cvd::ScreenId::Startup);
        QVERIFY(m_contextLog.contains(QStringLiteral("cleanupDataCache 6")));
        QVERIFY(m_contextLog.contains(QStringLiteral("destroyed 6")));

        m_rig.service->currentState = cvd::NetworkService::Connecting;
        m_rig.host->events.clear();
        // Organization 0 means no context. While the connection is still being made, this leads to
        // screen 0.
        m_rig.manager->activateContext(0, PeerId(), false);
        QCOMPARE(m_rig.host->events, QStringList{QStringLiteral("screen 0")});
    }

    void keepsTheFirstContextOfAnOrganization()
    {
        LogCapture log;
        signIn({5});
        QObject* first = m_rig.manager->findContext(5);
        // A second context for the same organization would leave pointers to the first one
        // dangling, so the request is refused and logged.
        m_rig.manager->createTempContext(5, QStringLiteral("token"));
        QCOMPARE(m_rig.manager->findContext(5), first);
        QVERIFY(log.contains("ERROR", "app::manager",
                             QStringLiteral("createTempContext() context already exist: 5")));
        // The token can be changed on the existing context, and clearing it first shows that the
        // later value is a new one.
        m_rig.manager->setContextToken(5, QString());
        QVERIFY(m_rig.manager->findContext(5)->organizationToken().isEmpty());
        m_rig.manager->setContextToken(5, QStringLiteral("joined"));
        QCOMPARE(m_rig.manager->findContext(5)->organizationToken(), QStringLiteral("joined"));
    }

    void logsOutOnceEitherWay_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected") << true;
        QTest::newRow("disconnected") << false;
    }

    void logsOutOnceEitherWay()
    {
        QFETCH(bool, connected);
        // The answer is registered before the log-out; it is what completes the connected case.
        m_rig.backend->answerWith(tl::auth::TLPLogOut::TypeId,
                                  tl::Ptr<tl::auth::TL_logoutResponse>::create());
        signIn({5});
        m_rig.manager->activate();
        m_rig.service->currentState =
            connected ? cvd::NetworkService::Connected : cvd::NetworkService::Disconnected;
        m_rig.backend->sent.clear();
        m_rig.manager->logout();
        // Repeated to show that a log-out under way is not started again: one request and one stop
        // in total.
        m_rig.manager->logout();
        if (connected) {
            // While connected, the manager waits for the server's answer, so nothing has been
            // cleared before the pump. Without a connection it restarts at once and sends no
            // request.
            QCOMPARE(m_rig.manager->state(), CVAppManager::Active);
            m_rig.backend->pump();
        }
        QCOMPARE(m_rig.backend->sentTypeIds().count(tl::auth::TLPLogOut::TypeId), connected ? 1 : 0);
        QCOMPARE(m_rig.manager->state(), CVAppManager::Restarting);
        QCOMPARE(m_rig.service->stops, 1);
        QVERIFY(timer(*m_rig.manager, "activationTimer")->isActive());
        QVERIFY(m_rig.accounts->account()->isTemporary());
        QCOMPARE(cvd::config::currentAuthKey().expiresAt, -1);
    }

    void reportsPresence_data()
    {
        QTest::addColumn<qint64>("idle");
        QTest::addColumn<int>("presence");
        QTest::addColumn<int>("timer");
        QTest::newRow("active") << qint64(0) << int(CVAppManager::Online) << 31500;
        // The next check falls due 31500 ms after the last input, so 29999 ms of idling leave
        // 1501. The user counts as away from 30000 ms on, which puts the check a little past that
        // limit.
        QTest::newRow("29999 ms idle") << qint64(29999) << int(CVAppManager::Online) << 1501;
        // A timer value of -1 means that the row does not look at the timer.
        QTest::newRow("31200 ms idle") << qint64(31200) << int(CVAppManager::Offline) << -1;
        QTest::newRow("30000 ms idle") << qint64(30000) << int(CVAppManager::Offline) << -1;
    }

    void reportsPresence()
    {
        QFETCH(qint64, idle);
        QFETCH(int, presence);
        QFETCH(int, timer);
        signIn({5});
        m_rig.service->currentState = cvd::NetworkService::Connected;
        m_rig.manager->activateContext(5, PeerId(), false);
        m_rig.backend->pump();
        // Activating the context reports presence as well; its request is removed before the idle
        // time is changed.
        m_rig.backend->sent.clear();
        m_rig.host->idleMs = idle;
        m_rig.manager->updatePresence();
        QCOMPARE(int(m_rig.manager->presence()), presence);
        // The column variable hides the helper of the same name, hence the leading colons.
        QTimer* presenceTimer = ::timer(*m_rig.manager, "presenceTimer");
        if (timer > 0) {
            QVERIFY(presenceTimer->isActive());
            QCOMPARE(presenceTimer->interval(), timer);
        }
        // An unchanged status goes again only after three quarters of the period.
        m_rig.backend->pump();
        // Taken as a base, so the checks below do not depend on how many reports the first update
        // needed.
        const qsizetype reported = m_rig.backend->sent.size();
        // The period is 300000 ms, and three quarters of it are 225000. One millisecond less must
        // stay silent, and the next one sends the report again.
        m_rig.clock->elapsed += 224999;
        m_rig.manager->updatePresence();
        m_rig.backend->pump();
        QCOMPARE(m_rig.backend->sent.size(), reported);
        m_rig.clock->elapsed += 1;
        m_rig.manager->updatePresence();
        m_rig.backend->pump();
        QCOMPARE(m_rig.backend->sent.size(), reported + 1);
    }

    void presenceNeedsAConnectionButNoContext()
    {
        m_rig.service->currentState = cvd::NetworkService::Connecting;
        m_rig.manager->updatePresence();
        // Without a connection no status is settled, so the first update after connecting counts
        // as a change.
        QCOMPARE(m_rig.manager->presence(), CVAppManager::PresenceNone);
        m_rig.service->currentState = cvd::NetworkService::Connected;
        m_rig.manager->updatePresence();
        QCOMPARE(m_rig.manager->presence(), CVAppManager::Online);
        // The status is kept even if there is no organization to report it to.
        QVERIFY(m_rig.backend->pump().isEmpty());
    }

    void signsGuestsInForCallLinks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<qint32>("organization");
        QTest::addColumn<quint32>("request");
        QTest::newRow("peer link") << 1 << false << 5 << 0u;
        // Without an account the whole guest account has to be created. With one, the next row
        // asks for a guest user in the foreign organization only.
        QTest::newRow("meeting without account")
            << 4 << false << 5 << quint32(tl::auth::TLPAuthorizeTempAccount::TypeId);
        QTest::newRow("call in another organization")
            << 3 << true << 8 << quint32(tl::auth::TLPAuthorizeTempUser::TypeId);
        QTest::newRow("call in an own organization") << 3 << true << 5 << 0u;
    }

    void signsGuestsInForCallLinks()
    {
        QFETCH(int, kind);
        QFETCH(bool, signedIn);
        QFETCH(qint32, organization);
        QFETCH(quint32, request);
        if (signedIn) {
            signIn({5});
        }
        m_rig.service->currentState = cvd::NetworkService::Connected;
        m_rig.backend->sent.clear();
        // Both sign-ins are made to fail, so the test also covers the way back to the startup
        // screen with its notice.
        m_rig.backend->failWith(tl::auth::TLPAuthorizeTempAccount::TypeId,
                                tl::Ptr<tl::TL_errorBadRequestTokenExpired>::create());
        m_rig.backend->failWith(tl::auth::TLPAuthorizeTempUser::TypeId,
                                tl::Ptr<tl::TL_errorBadRequestTokenExpired>::create());
        // The parts have the call form for each kind, and the kind is passed separately, so the
        // routing here follows the kind given.
        const QStringList parts{QStringLiteral("org"), QString::number(organization), QStringLiteral("calls"),
                                QStringLiteral("token")};
        QCOMPARE(m_rig.manager->routeLinkUnauthorized(cvd::AppLink(kind, parts)), request != 0);
        m_rig.backend->pump();
        // Compares the complete list, so no second sign-in request and no other request may go
        // out.
        QCOMPARE(m_rig.backend->sentTypeIds(), request != 0 ? QList<quint32>{request} : QList<quint32>());
        if (request != 0) {
            QCOMPARE(m_rig.host->screens.last(), cvd::ScreenId::Startup);
            QCOMPARE(m_rig.host->messages.last(),
                     QStringLiteral("message Please login or register to join meeting|"));
        }
    }

    void logsTheDeactivationOnce()
    {
        signIn({5});
        m_rig.manager->activateAccount();
        LogCapture log(1);
        // A stop: the service reports it stopped, then the manager clears the account's state.
        m_rig.service->report(cvd::NetworkService::Stopped);
        // The second deactivation finds the account already inactive: the handlers may be paused
        // again, but the log line must not be repeated.
        m_rig.manager->clear(false);
        QCOMPARE(log.count("INFO", "app::manager", QStringLiteral("deactivate account")), 1);
        QVERIFY(m_contextLog.count(QStringLiteral("user5 pause")) >= 2);
    }

    void schedulesThePresenceCheckOnlyEarlier()
    {
        m_rig.service->currentState = cvd::NetworkService::Connected;
        // An inactive window makes the user offline without regard to the idle time, so the update
        // itself leaves no earlier check in the way.
        m_rig.host->windowActive = false;
        m_rig.manager->updatePresence();
        QCOMPARE(m_rig.manager->presence(), CVAppManager::Offline);
        m_rig.manager->schedulePresenceUpdate(1000);
        QCOMPARE(::timer(*m_rig.manager, "presenceTimer")->interval(), 1000);
        // A request for a later check must not push back one already due sooner, or frequent calls
        // could postpone it without end.
        m_rig.manager->schedulePresenceUpdate(5000);
        QCOMPARE(::timer(*m_rig.manager, "presenceTimer")->interval(), 1000);
    }
};

// Runs with a QCoreApplication, so no display is needed. The class is declared in this source
// file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(TestAppManager)
#include "tst_appmanager.moc"
