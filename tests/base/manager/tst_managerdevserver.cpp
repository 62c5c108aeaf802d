#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextkinds.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/businesscategorylist.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/recentcall.h"
#include "contextfixture.h"
#include "core/globalconfig.h"
#include "devserver/configreply.h"
#include "devserver/demoaccount.h"
#include "devserver/devserver.h"
#include "devserver/fixturetable.h"
#include "managerfixture.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "rpc/rpcservice.h"
#include "tests/net/clientfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/account.h"
#include "tl/generated/auth.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/config.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QtTest>

using cvd::base::AccountManager;
using cvd::base::CVAppManager;
using cvd::devserver::DemoAccount;
using cvd::devserver::DevServer;
using cvd::devserver::FixtureTable;

namespace {

constexpr int WaitMs = 15000;

// The loopback back end with the demo account and a configuration pointing at itself.
struct DemoBackEnd
{
    explicit DemoBackEnd(TestPlatform& platform)
        : fixtures(&server)
        , demo(&server, &fixtures, DemoAccount::SignInFirstKey)
    {
        fixtures.setHandler(tl::config::TLPGetConfig::TypeId, [this, &platform](const DevServer::Call&) {
            return DevServer::Reply::result(
                cvd::devserver::configReply(cvd::config::ServerConfig(), platform.clock()->serverNow(), 3600,
                                            server.address().toString(), server.port()));
        });
    }

    bool start()
    {
        cvd::config::resetGlobalConfig();
        // A fresh back end knows no key: the client starts without the one of a test before.
        cvd::config::currentAuthKey() = cvd::config::CurrentAuthKey();
        return server.listen() && deployment.install(server);
    }

    DevServer server;
    FixtureTable fixtures;
    DemoAccount demo;
    DeploymentOverride deployment;
};

} // namespace

// The managers against the loopback back end with its demo account: start, configuration, the
// account with its organizations, a context activated, logout.
class TestManagerDevServer : public QObject
{
    Q_OBJECT

private:
    // Starts the program signed in to the demo and opens the clinic once its user is known.
    static cvd::base::Context* openClinic(CVAppManager& manager, AccountManager& accounts,
                                          DemoBackEnd& backEnd)
    {
        if (!manager.start() || !QTest::qWaitFor([&] { return backEnd.demo.boundKeyId() != 0; }, WaitMs)) {
            return nullptr;
        }
        accounts.getCurrentAccount();
        if (!QTest::qWaitFor([&] { return manager.findContext(DemoAccount::ClinicId) != nullptr; }, WaitMs)) {
            return nullptr;
        }
        manager.activateContext(DemoAccount::ClinicId, cvd::base::PeerId(), false);
        cvd::base::Context* clinic = manager.findContext(DemoAccount::ClinicId);
        const bool known =
            QTest::qWaitFor([clinic] { return clinic->model()->selfUser() != nullptr; }, WaitMs);
        return known ? clinic : nullptr;
    }

    TestPlatform m_platform;

private slots:
    void initTestCase()
    {
        QVERIFY(cvd::net::initializeNetwork(&m_platform));
        cvd::net::ConnectionImpl::setTimings(shortTimings());
    }

    void cleanupTestCase() { cvd::net::cleanupNetwork(); }

    void startsSignsInActivatesAndLogsOut()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        FixtureTable& fixtures = backEnd.fixtures;
        DemoAccount& demo = backEnd.demo;

        cvd::net::NetworkServiceImpl service;
        cvd::rpc::setRpcService(&service);
        RecordingHost host;
        QStringList contextLog;
        LogCapture log(1);
        {
            CVAppManager manager(&host, &service);
            manager.setContextFactories(
                [&contextLog](cvd::base::CVOrganization* organization) {
                    return new FakeContext(organization->id(), false, &contextLog);
                },
                [&contextLog](qint32 id, const QString&) { return new FakeContext(id, true, &contextLog); });
            AccountManager accounts(&host);

            QVERIFY(manager.start());
            QVERIFY(QTest::qWaitFor([&] { return host.screens.contains(1); }, WaitMs));
            QVERIFY(QTest::qWaitFor(
                [&] { return !cvd::config::serverConfig().isExpired(m_platform.clock()->serverNow()); },
                WaitMs));
            QCOMPARE(cvd::config::serverConfig().expires, 3600);
            QVERIFY(demo.boundKeyId() != 0);
            QCOMPARE(demo.boundKeyId(), cvd::config::currentAuthKey().key->id());

            // The sign-in page asks for the account of the key.
            accounts.getCurrentAccount();
            QVERIFY(QTest::qWaitFor([&] { return !accounts.account()->isEmpty(); }, WaitMs));
            QCOMPARE(accounts.account()->id(), qint64(DemoAccount::AccountId));
            const cvd::base::PersistentAccount* account = accounts.account()->asPersistent();
            QVERIFY(account != nullptr);
            QCOMPARE(account->organizations().size(), 2);
            QCOMPARE(account->organization(3)->name(), QStringLiteral("Demo Clinic"));
            QCOMPARE(manager.contexts().keys(), (QList<qint32>{3, 4}));

            manager.activateContext(3, cvd::base::PeerId(), false);
            QCOMPARE(manager.activeContext(), manager.findContext(3));
            QVERIFY(contextLog.contains(QStringLiteral("activated 3")));
            QCOMPARE(host.screens.last(), 4);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    for (const FixtureTable::Received& received : fixtures.received()) {
                        if (received.typeId == tl::account::TLPUpdateStatus::TypeId &&
                            received.organizationId == 3) {
                            return true;
                        }
                    }
                    return false;
                },
                WaitMs));

            manager.logout();
            QVERIFY(QTest::qWaitFor([&] { return demo.boundKeyId() == 0; }, WaitMs));
            QVERIFY(QTest::qWaitFor([&] { return manager.state() == CVAppManager::Restarting; }, WaitMs));
            QVERIFY(accounts.account()->isTemporary());
            QCOMPARE(fixtures.receivedTypeIds().count(tl::auth::TLPLogOut::TypeId), 1);
            QVERIFY(manager.activeContext() == nullptr);
            manager.stop(cvd::AppExitReasons::SystemQuit);
        }
        cvd::rpc::setRpcService(nullptr);
        QVERIFY(log.contains("INFO", "app::manager", QStringLiteral("network state: connected")));
        QVERIFY(log.contains("INFO", "app::manager", QStringLiteral("logout")));
    }

    // The program's own context kinds: each organization of the account loads its own user and
    // its business categories.
    void theAccountsContextsLoad()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::net::NetworkServiceImpl service;
        cvd::rpc::setRpcService(&service);
        RecordingHost host;
        LogCapture log(1);
        {
            CVAppManager manager(&host, &service);
            cvd::base::ContextKinds kinds(&manager);
            AccountManager accounts(&host);
            QVERIFY(manager.start());
            QVERIFY(QTest::qWaitFor([&] { return backEnd.demo.boundKeyId() != 0; }, WaitMs));
            accounts.getCurrentAccount();
            QVERIFY(QTest::qWaitFor([&] { return !accounts.account()->isEmpty(); }, WaitMs));
            // The chats' unread messages, with the people's and with other accounts, as the
            // conversations list them: the badge starts from this count.
            const QHash<qint32, qint32> unread{{3, 4}, {4, 1}};
            for (const qint32 id : {3, 4}) {
                cvd::base::Context* context = manager.findContext(id);
                QVERIFY(context != nullptr && !context->isTemporary());
                QCOMPARE(context->organizationName(),
                         accounts.account()->asPersistent()->organization(id)->name());
                QVERIFY(QTest::qWaitFor(
                    [context] {
                        return context->model()->selfUser() != nullptr &&
                               context->model()->businessCategories().categories().size() == 2;
                    },
                    WaitMs));
                QCOMPARE(context->model()->selfId(), qint64(DemoAccount::AccountId));
                QVERIFY(QTest::qWaitFor(
                    [&] { return context->model()->unreadCounter(0) == unread.value(id); }, WaitMs));
                QVERIFY(log.contains("INFO", "app::manager",
                                     QStringLiteral("context created, organizationId = %1").arg(id)));
            }
            manager.stop(cvd::AppExitReasons::SystemQuit);
        }
        cvd::rpc::setRpcService(nullptr);
    }

    // The demo user's dialog with the colleague: its newest message comes with the conversations,
    // the colleague's next one arrives in the user stream, and what the user sends reaches the
    // colleague's side and comes back confirmed.
    void theColleaguesDialogCarriesMessagesBothWays()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::net::NetworkServiceImpl service;
        cvd::rpc::setRpcService(&service);
        RecordingHost host;
        {
            CVAppManager manager(&host, &service);
            cvd::base::ContextKinds kinds(&manager);
            AccountManager accounts(&host);
            cvd::base::Context* clinic = openClinic(manager, accounts, backEnd);
            QVERIFY(clinic != nullptr);
            QCOMPARE(clinic->model()->selfId(), qint64(DemoAccount::AccountId));
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId colleague(cvd::base::PeerId::User, DemoAccount::ColleagueId);
            const auto newest = [&]() -> cvd::base::HistoryMessage* {
                cvd::base::History* history = clinic->model()->history(colleague, false);
                return history != nullptr ? history->lastMessage() : nullptr;
            };
            QVERIFY(QTest::qWaitFor(
                [&] { return newest() != nullptr && newest()->text() == "Are you in the clinic today?"; },
                WaitMs));
            QVERIFY(!newest()->isOut());

            cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
            dialogs->send(DemoAccount::ColleagueId, DemoAccount::AccountId,
                          QStringLiteral("Shall I bring the files?"));
            QVERIFY(QTest::qWaitFor(
                [&] { return newest() != nullptr && newest()->text() == "Shall I bring the files?"; },
                WaitMs));
            QCOMPARE(newest()->id(), 2);
            QVERIFY(!newest()->isOut());

            QVERIFY(clinic->controller()->sendMessage(colleague, QStringLiteral("Yes, please."), {}, {}));
            QVERIFY(newest()->isLocal());
            const quint64 sent = newest()->serial();
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const auto seen = dialogs->newestFor(DemoAccount::ColleagueId, DemoAccount::AccountId);
                    return seen != nullptr && seen->id == 3;
                },
                WaitMs));
            const auto seen = dialogs->newestFor(DemoAccount::ColleagueId, DemoAccount::AccountId)
                                  .dynamicCast<tl::TL_message>();
            QVERIFY(seen && !seen->isOutgoing && seen->isUnread);
            QCOMPARE(seen->message->asRichText()->text.toQString(), QStringLiteral("Yes, please."));
            // The sender's copy carries the random id: the local message becomes message 3.
            QVERIFY(QTest::qWaitFor([&] { return newest()->id() == 3 && !newest()->isLocal(); }, WaitMs));
            QCOMPARE(newest()->serial(), sent);
            QVERIFY(newest()->isOut());
            QCOMPARE(newest()->text(), QStringLiteral("Yes, please."));
            manager.stop(cvd::AppExitReasons::SystemQuit);
        }
        cvd::rpc::setRpcService(nullptr);
    }

    // A call of the clinic that ends is listed by each side in its own direction: the colleague's
    // unanswered call reaches the demo user's program in its user stream as a missed incoming one.
    void theClinicsEndedCallIsListed()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::net::NetworkServiceImpl service;
        cvd::rpc::setRpcService(&service);
        RecordingHost host;
        {
            CVAppManager manager(&host, &service);
            cvd::base::ContextKinds kinds(&manager);
            AccountManager accounts(&host);
            cvd::base::Context* clinic = openClinic(manager, accounts, backEnd);
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            QVERIFY(QTest::qWaitFor(
                [clinic] { return clinic->model()->user(DemoAccount::ColleagueId) != nullptr; }, WaitMs));

            cvd::devserver::CallRelay* relay = backEnd.demo.callRelay();
            const qint64 callId =
                relay->offer(DemoAccount::ColleagueId, DemoAccount::AccountId, QString(), true);
            relay->drop(callId, DemoAccount::ColleagueId);
            QVERIFY(QTest::qWaitFor([&] { return clinic->model()->recentCall(quint64(callId)) != nullptr; },
                                    WaitMs));
            const cvd::base::RecentCall* listed = clinic->model()->recentCall(quint64(callId));
            QVERIFY(!listed->isOutgoing());
            QVERIFY(!listed->isStarted());
            QCOMPARE(listed->peer(), clinic->model()->user(DemoAccount::ColleagueId));
            manager.stop(cvd::AppExitReasons::SystemQuit);
        }
        cvd::rpc::setRpcService(nullptr);
    }

    // The clinic's team chat: it comes with the conversations and its newest message, what the
    // user writes there reaches the other members, and a conference begun in it by another member
    // announces itself to the user's program with its service message until its end takes it back.
    void theTeamChatCarriesMessagesAndConferences()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::net::NetworkServiceImpl service;
        cvd::rpc::setRpcService(&service);
        RecordingHost host;
        {
            CVAppManager manager(&host, &service);
            cvd::base::ContextKinds kinds(&manager);
            AccountManager accounts(&host);
            cvd::base::Context* clinic = openClinic(manager, accounts, backEnd);
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId team(cvd::base::PeerId::Chat, DemoAccount::TeamChatId);
            const auto newest = [&]() -> cvd::base::HistoryMessage* {
                cvd::base::History* history = clinic->model()->history(team, false);
                return history != nullptr ? history->lastMessage() : nullptr;
            };
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return newest() != nullptr &&
                           newest()->text() == "Shall we go through the week together?";
                },
                WaitMs));
            QCOMPARE(clinic->model()->peer(team)->displayName(), QStringLiteral("Clinic team"));
            QVERIFY(clinic->model()->peer(team)->canStartConference());

            cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
            QVERIFY(clinic->controller()->sendMessage(team, QStringLiteral("Friday suits me."), {}, {}));
            for (const qint32 member : {DemoAccount::ColleagueId, DemoAccount::NurseId}) {
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        const auto seen =
                            dialogs->newestIn(DemoAccount::TeamChatId, member).dynamicCast<tl::TL_message>();
                        return seen && !seen->isOutgoing &&
                               seen->message->asRichText()->text.toQString() == "Friday suits me.";
                    },
                    WaitMs));
            }
            QVERIFY(QTest::qWaitFor([&] { return newest()->id() == 2 && newest()->isOut(); }, WaitMs));

            namespace conference = tl::calls::conference;
            auto creator = QSharedPointer<conference::TL_conferenceParticipantId>::create();
            creator->userId = DemoAccount::ColleagueId;
            auto created = QSharedPointer<tl::TL_messageActionConferenceCallCreated>::create();
            created->callId = 77;
            created->createdBy = creator;
            auto open = QSharedPointer<conference::TL_conferenceCallTypeDemocracy>::create();
            open->videoAllowed = true;
            created->type = open;
            created->isStartedBySystem = false;
            created->service = QSharedPointer<conference::TL_conferenceCallServiceJanus>::create();
            dialogs->post(DemoAccount::TeamChatId, DemoAccount::ColleagueId, created);
            QVERIFY(
                QTest::qWaitFor([&] { return clinic->model()->conferenceCall(team) != nullptr; }, WaitMs));
            QCOMPARE(clinic->model()->conferenceCall(team)->callId(), qint64(77));
            QVERIFY(host.events.contains(
                QStringLiteral("showConferenceInvitation %1:%2 1").arg(team.kind).arg(team.id)));

            auto finished = QSharedPointer<tl::TL_messageActionConferenceCallFinished>::create();
            finished->callId = 77;
            finished->duration = 60;
            dialogs->post(DemoAccount::TeamChatId, DemoAccount::ColleagueId, finished);
            QVERIFY(
                QTest::qWaitFor([&] { return clinic->model()->conferenceCall(team) == nullptr; }, WaitMs));
            manager.stop(cvd::AppExitReasons::SystemQuit);
        }
        cvd::rpc::setRpcService(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestManagerDevServer)
#include "tst_managerdevserver.moc"
