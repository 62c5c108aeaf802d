/*
 * Drives the account update handler by direct calls, with no server behind it, and checks what it
 * leaves behind. Each case fills one schema update, hands it to process, handle or a state
 * callback, then compares the messages the recording host collected, the captured log lines and
 * the account's own fields. Before each case init makes the account, the host and then the handler
 * that points at both, and cleanup takes them down in reverse. The current auth key belongs to the
 * global config and not to the fixture, so it is set and put back around each case as well.
 */
#include "base/manager/accountrole.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "base/updates/accountupdateshandler.h"
#include "core/authkey.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "devserver/demo/demoaccount.h"
#include "tests/base/manager/managerfixture.h"
#include "tests/support/logcapture.h"
#include "tl/core/error.h"
#include "tl/generated/administration.h"
#include "tl/generated/auth.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QtTest>

using cvd::base::AccountUpdatesHandler;
using cvd::base::PersistentAccount;
using cvd::devserver::DemoAccount;

namespace {

// Key id that init installs as the current one, so a session built with it counts as this
// installation and one built with 7 as another. It fits into a signed 64-bit value without
// changing sign.
constexpr quint64 OwnKeyId = 0x1122334455667788ull;

// The schema stores the key id signed, hence the cast. The three texts come back word for word in
// the notifications expected below.
tl::Ptr<tl::auth::TL_authSession> session(quint64 keyId)
{
    auto info = tl::Ptr<tl::auth::TL_authSession>::create();
    info->authKeyId = qint64(keyId);
    info->appTitle = QStringLiteral("Desk");
    info->deviceTitle = QStringLiteral("Laptop");
    info->authLocation = QStringLiteral("Porto");
    return info;
}

// The role type is global even where a case grants the role inside an organization: the context of
// the update, not this type, decides where the role ends up.
tl::Ptr<tl::administration::TL_accountRole> role(qint64 id)
{
    auto result = tl::Ptr<tl::administration::TL_accountRole>::create();
    result->id = id;
    result->name = QStringLiteral("Editor");
    result->roleType = tl::Ptr<tl::administration::TL_accountRoleTypeGlobal>::create();
    return result;
}

} // namespace

// The kinds of the account stream applied to the account, with their notifications and lines.
class TestAccountUpdates : public QObject
{
    Q_OBJECT

private:
    // The handler gets raw pointers to the other two, so it is declared last and goes first when
    // the members are destroyed.
    std::unique_ptr<PersistentAccount> m_account;
    std::unique_ptr<RecordingHost> m_host;
    std::unique_ptr<AccountUpdatesHandler> m_handler;

    // Messages pile up from init on, so comparing the whole list also proves that nothing else was
    // shown. Notifications are recorded with the prefix "notification ".
    QStringList notifications() const { return m_host->messages; }

private slots:
    void init()
    {
        // The id is passed next to the key bytes, which lets the password case pick the value that
        // sessions are compared with.
        cvd::config::currentAuthKey().key =
            QSharedPointer<cvd::base::AuthKey>::create(QByteArray(256, 'k'), OwnKeyId);
        m_account = std::make_unique<PersistentAccount>(DemoAccount::AccountId);
        // Organization 3 is the one the account knows. The cases use 8 and 9 for organizations it
        // must fail to find.
        m_account->addOrganization(*DemoAccount::organization(3, QStringLiteral("Demo Clinic"), true));
        m_host = std::make_unique<RecordingHost>();
        m_handler = std::make_unique<AccountUpdatesHandler>(m_account.get(), m_host.get());
    }

    void cleanup()
    {
        // Handler first, since it still points at the host and the account.
        m_handler.reset();
        m_host.reset();
        m_account.reset();
        // Leaves a default-constructed key rather than a null pointer in the global config.
        cvd::config::currentAuthKey().key = cvd::base::AuthKeyPtr::create();
    }

    void showsAPasswordChangeMadeElsewhere_data()
    {
        QTest::addColumn<quint64>("keyId");
        QTest::addColumn<QStringList>("shown");
        // A change made under the installation's own key is the user's own doing: an empty list
        // means no notification.
        QTest::newRow("this installation") << OwnKeyId << QStringList();
        QTest::newRow("another one") << quint64(7)
                                     << QStringList{
                                            "notification Your account password settings has been changed.\n"
                                            "Application: Desk\nDevice: Laptop\nLocation: Porto"};
    }

    // The rows differ in the key id alone, so the id decides between silence and a notification.
    void showsAPasswordChangeMadeElsewhere()
    {
        QFETCH(quint64, keyId);
        QFETCH(QStringList, shown);
        tl::updates::TL_accountUpdateTwoAuthPasswordChanged update;
        update.info = session(keyId);
        m_handler->process(update);
        QCOMPARE(notifications(), shown);
    }

    void tellsOfANewSignIn()
    {
        tl::updates::TL_accountUpdateNewAuthorization update;
        update.session = session(7);
        LogCapture log(1);
        m_handler->process(update);
        QCOMPARE(notifications(), QStringList{"notification New authorization detected\nApplication: Desk\n"
                                              "Device: Laptop\nLocation: Porto"});
        // Just the end of the line is compared, so whatever precedes the level does not matter.
        // The location has to be the last thing logged.
        QVERIFY(log.lines().last().endsWith(QStringLiteral("INFO - updates::account - location  = Porto\n")));
    }

    // An empty error column means that no error is expected. The refused leave must also show
    // nothing to the user.
    void organizationKindsNeedAKnownOrganization_data()
    {
        QTest::addColumn<qint32>("organizationId");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("error");
        QTest::newRow("leave a known one")
            << 3 << QStringList{"notification You just leaved community \"Demo Clinic\""} << QString();
        QTest::newRow("leave an unknown one")
            << 8 << QStringList()
            << QStringLiteral("[update] LeaveOrganization, organization with id = 8 not found");
    }

    void organizationKindsNeedAKnownOrganization()
    {
        QFETCH(qint32, organizationId);
        QFETCH(QStringList, shown);
        QFETCH(QString, error);
        tl::updates::TL_accountUpdateLeaveOrganization update;
        update.organizationId = organizationId;
        LogCapture log;
        m_handler->process(update);
        QCOMPARE(notifications(), shown);
        // One comparison serves both rows: the named error must be found for organization 8, and
        // the lookup must come back false for organization 3.
        QCOMPARE(log.contains("ERROR", "updates::account", error), !error.isEmpty());
    }

    void joinsAndIsInvited()
    {
        tl::updates::TL_accountUpdateJoinOrganization join;
        join.organizationId = 9;
        join.organizationToken = QStringLiteral("token");
        LogCapture log;
        m_handler->process(join);
        // Has to come before the invitation below, which adds a message to the same list.
        QVERIFY(notifications().isEmpty());
        QVERIFY(
            log.contains("ERROR", "updates::account",
                         QStringLiteral("[update] JoinOrganization, organization with id = 9 not found")));

        QList<qint32> invited;
        // The callback refers to a local list. That holds because no update is processed after
        // this function returns: cleanup destroys the handler next.
        m_handler->setInvitationShower([&invited](qint32 id, const QString&) { invited.append(id); });
        tl::updates::TL_accountUpdateNewInvitation invitation;
        invitation.organizationId = 3;
        m_handler->process(invitation);
        QCOMPARE(notifications(), QStringList{"notification You are invited to community \"Demo Clinic\"."});
        QCOMPARE(invited, QList<qint32>{3});
        // Read from the account's stored organization, so the invitation has to change that object
        // and not just notify.
        QCOMPARE(m_account->organization(3)->registrationState(), 2);
    }

    void aGlobalRoleChangesTheAccountOnly()
    {
        tl::updates::TL_accountUpdateRoleGranted granted;
        granted.role = role(42);
        granted.context = tl::Ptr<tl::administration::TL_roleContextGlobal>::create();
        m_handler->process(granted);
        QVERIFY(m_account->globalRoles().contains(42));
        QVERIFY(m_account->organization(3)->roles().isEmpty());

        // Revoking names the role by its id alone, and the global context tells which set to take
        // it from.
        tl::updates::TL_accountUpdateRoleRevoked revoked;
        revoked.roleId = 42;
        revoked.context = tl::Ptr<tl::administration::TL_roleContextGlobal>::create();
        m_handler->process(revoked);
        QVERIFY(m_account->globalRoles().isEmpty());
    }

    void anOrganizationRoleNeedsItsOrganization()
    {
        tl::updates::TL_accountUpdateRoleGranted granted;
        granted.role = role(5);
        auto context = tl::Ptr<tl::administration::TL_roleContextOrganization>::create();
        context->organizationId = 3;
        granted.context = context;
        m_handler->process(granted);
        QVERIFY(m_account->organization(3)->roles().contains(5));
        // The update shares this context object, so changing the id here redirects the same grant
        // to organization 8, which the account lacks.
        context->organizationId = 8;
        LogCapture log;
        m_handler->process(granted);
        QVERIFY(log.contains("ERROR", "updates::account",
                             QStringLiteral("[update] RoleGranted, organization with id = 8 not found")));
    }

    void anEmptyUpdateWarnsAtNormalVerbosity()
    {
        tl::updates::TL_accountUpdateEmpty update;
        // Captured at 0, while the sign-in case captures its INFO line at 1: the warning must not
        // need the higher setting.
        LogCapture log(0);
        m_handler->process(update);
        QVERIFY(log.contains("WARN", "updates::account", QStringLiteral("[update] empty update")));
    }

    // Two refusals that differ in what they leave behind. Before start the handler is paused and
    // forgets the container; after start it has no state yet, so it refuses again but remembers
    // that something was missed. The order matters, since start ends the first condition.
    void takesNothingWhilePausedOrWithoutState()
    {
        const auto container = tl::Ptr<tl::updates::TL_accountUpdatesShort>::create();
        LogCapture log;
        QVERIFY(!m_handler->handle(container));
        QVERIFY(log.contains("WARN", "updates::p", QStringLiteral("update skipped because of pause")));
        QVERIFY(!m_handler->hasMissedUpdates());
        m_handler->start();
        QVERIFY(!m_handler->handle(container));
        QVERIFY(m_handler->hasMissedUpdates());
    }

    // Without a network every send is refused: the stream never stays without a next step.
    void aRefusedSendArmsTheStateRetry()
    {
        QList<bool> changes;
        // Reads the flag at the moment of each call, so the list records the transitions: true
        // when start begins catching up, false once the state has arrived.
        m_handler->setCatchingUpCallback([&] { changes.append(m_handler->isCatchingUp()); });
        m_handler->start();
        QVERIFY(m_handler->isStateRetryPending());
        tl::updates::TL_accountState state;
        state.seq = 4;
        state.unreadCount = 2;
        m_handler->onUpdatesState(state);
        QCOMPARE(m_handler->localSeq(), 4);
        QCOMPARE(m_account->unreadCount(), 2);
        QCOMPARE(changes, (QList<bool>{true, false}));
        QVERIFY(m_handler->isStateRetryPending());
        // Pausing has to disarm the retry, or it would fire on a stream that is meant to rest.
        m_handler->pause();
        QVERIFY(!m_handler->isStateRetryPending());
    }

    void aRetryableDifferenceErrorBacksOff_data()
    {
        QTest::addColumn<qint32>("code");
        QTest::addColumn<bool>("retried");
        QTest::newRow("time-out") << qint32(cvd::RequestTimeoutErrorCode) << true;
        // The code is derived from a schema error type, so the row follows that mapping instead of
        // fixing a number.
        QTest::newRow("not retryable")
            << cvd::errorCodeForTypeId(tl::TL_errorBadRequestChatNonEmpty::TypeId) << false;
    }

    // Both rows start from a state with seq 4 and then report a failed difference. A time-out arms
    // the retry and the seq stays at 4; the other error arms none, and the container with seq 5 is
    // applied at once.
    void aRetryableDifferenceErrorBacksOff()
    {
        QFETCH(qint32, code);
        QFETCH(bool, retried);
        m_handler->start();
        tl::updates::TL_accountState state;
        state.seq = 4;
        m_handler->onUpdatesState(state);
        m_handler->onUpdatesDifferenceError(cvd::Error(code));
        QCOMPARE(m_handler->isDifferenceRetryPending(), retried);
        // While the retry waits, containers are missed, not applied.
        auto container = tl::Ptr<tl::updates::TL_accountUpdatesShort>::create();
        auto update = tl::Ptr<tl::updates::TL_accountUpdateEmpty>::create();
        // The direct successor of 4: with no retry pending there is no gap, so the handler can
        // apply it without asking for a difference.
        update->seq = 5;
        container->update = update;
        QCOMPARE(m_handler->handle(container), !retried);
        QCOMPARE(m_handler->localSeq(), retried ? 4 : 5);
    }

    // Upgrade runs first so that the downgrade has a set flag to clear; on a new account the
    // second check alone could pass without any effect.
    void theBusinessProfileFlagFollows()
    {
        tl::updates::TL_accountUpdateBusinessProfileUpgraded upgraded;
        m_handler->process(upgraded);
        QVERIFY(m_account->isBusinessProfileActive());
        tl::updates::TL_accountUpdateBusinessProfileDowngraded downgraded;
        m_handler->process(downgraded);
        QVERIFY(!m_account->isBusinessProfileActive());
    }
};

// Runs with a core application and no GUI, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestAccountUpdates)
#include "tst_accountupdates.moc"
