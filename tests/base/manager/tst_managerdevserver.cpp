/*
 * Runs the account and application managers, their contexts and the searches against the demo back
 * end, from start and sign-in to chats, bot, forum and invitations. Some tests build the layers by
 * hand, in the order back end, network service, host, managers, and scope guards take them down in
 * reverse; others use a ready session, and the invitation test calls the back end directly. Since
 * requests are answered asynchronously, each step waits for its effect in the model, the host, the
 * log or the back end's list of received requests before the next step relies on it.
 */
#include "base/api/apiwrapper.h"
#include "base/api/navigationstate.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/context/webpagesmanager.h"
#include "base/history/historiesmanager.h"
#include "base/history/historymessage.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuseraction.h"
#include "base/objects/cvwebpagemedia.h"
#include "base/updates/accountupdateshandler.h"
#include "contextfixture.h"
#include "demorig.h"
#include "devserver/accounts/accountsettingsstore.h"
#include "search/globalmessagessearcher.h"
#include "search/userssearcher.h"
#include "tests/support/logcapture.h"
#include "tl/generated/account.h"
#include "tl/generated/auth.h"
#include "tl/generated/messages.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/organization.h"
#include "tl/generated/updates.h"

using cvd::base::AccountManager;
using cvd::base::CVAppManager;
using cvd::devserver::DemoAccount;
using cvd::devserver::FixtureTable;

namespace {

// The manager makes contexts that only log what is done to them.
void makeFakeContexts(CVAppManager& manager, QStringList& contextLog)
{
    // One factory serves the account's organizations, the other a context known only by id and
    // name; the flag they pass tells the two apart. Both keep a reference to the log, so the list
    // has to outlive the manager.
    manager.setContextFactories(
        [&contextLog](cvd::base::CVOrganization* organization) {
            return new FakeContext(organization->id(), false, &contextLog);
        },
        [&contextLog](qint32 id, const QString&) { return new FakeContext(id, true, &contextLog); });
}

} // namespace

// The managers against the loopback back end with its demo account: start, configuration, the
// account with its organizations and their contexts, what a session asks besides its chats.
class TestManagerDevServer : public QObject
{
    Q_OBJECT

    TestPlatform m_platform;

private slots:
    void initTestCase() { QVERIFY(startNetwork(m_platform)); }

    void cleanupTestCase() { cvd::net::cleanupNetwork(); }

    // Takes one session from start to logout in the order a user would, with fake contexts, so
    // that only the managers' own work is tested.
    void startsSignsInActivatesAndLogsOut()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        FixtureTable& fixtures = backEnd.fixtures;
        DemoAccount& demo = backEnd.demo;

        cvd::net::NetworkServiceImpl service;
        // The service is registered globally. The guard declared after it clears the registration
        // before the service is destroyed, also when a failed check returns early.
        cvd::rpc::setRpcService(&service);
        const auto unset = qScopeGuard([] { cvd::rpc::setRpcService(nullptr); });
        // Host, context log and log capture stand outside the block below, because the manager
        // uses them until its end and the log is read after it.
        RecordingHost host;
        QStringList contextLog;
        LogCapture log(1);
        {
            CVAppManager manager(&host, &service);
            makeFakeContexts(manager, contextLog);
            AccountManager accounts(&host);

            // The program stops however the test ends.
            const auto stop = qScopeGuard([&manager] { manager.stop(cvd::AppExitReasons::SystemQuit); });
            QVERIFY(manager.start());
            QVERIFY(QTest::qWaitFor([&] { return host.screens.contains(cvd::ScreenId::Startup); }, WaitMs));
            // The configuration counts as expired until the server's has arrived, judged by the
            // server's clock and not the local one.
            QVERIFY(QTest::qWaitFor(
                [&] { return !cvd::config::serverConfig().isExpired(m_platform.clock()->serverNow()); },
                WaitMs));
            QCOMPARE(cvd::config::serverConfig().expires, 3600);
            // Checked on its own first, because two ids of 0 would also pass the comparison below.
            QVERIFY(demo.boundKeyId() != 0);
            QCOMPARE(demo.boundKeyId(), cvd::config::currentAuthKey().key->id());

            // The sign-in page asks for the account of the key.
            accounts.getCurrentAccount();
            // The account stays empty until the back end has answered, so nothing about it is
            // compared earlier.
            QVERIFY(QTest::qWaitFor([&] { return !accounts.account()->isEmpty(); }, WaitMs));
            QCOMPARE(accounts.account()->id(), qint64(DemoAccount::AccountId));
            const cvd::base::PersistentAccount* account = accounts.account()->asPersistent();
            QVERIFY(account != nullptr);
            // The two organizations have ids 3 and 4, and the manager holds one context for each,
            // under the same id.
            QCOMPARE(account->organizations().size(), 2);
            QCOMPARE(account->organization(3)->name(), QStringLiteral("Demo Clinic"));
            QCOMPARE(manager.contexts().keys(), (QList<qint32>{3, 4}));

            // Activation takes effect within the call: the active context, the context's log entry
            // and the main screen are compared without waiting. Only the status report to the back
            // end needs time.
            manager.activateContext(3, cvd::base::PeerId(), false);
            QCOMPARE(manager.activeContext(), manager.findContext(3));
            QVERIFY(contextLog.contains(QStringLiteral("activated 3")));
            QCOMPARE(host.screens.last(), cvd::ScreenId::Main);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // The type alone is not enough, since a report for the other organization
                    // would match too; the request has to carry the activated organization's id.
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
            // Logging out has two ends, each waited for: the back end lets go of the key, and the
            // manager reaches its restarting state.
            QVERIFY(QTest::qWaitFor([&] { return demo.boundKeyId() == 0; }, WaitMs));
            QVERIFY(QTest::qWaitFor([&] { return manager.state() == CVAppManager::Restarting; }, WaitMs));
            QVERIFY(accounts.account()->isTemporary());
            // The request goes out exactly once, even though the manager also restarts and is
            // stopped later.
            QCOMPARE(fixtures.receivedTypeIds().count(tl::auth::TLPLogOut::TypeId), 1);
            QVERIFY(manager.activeContext() == nullptr);
        }
        // The manager is gone by now, but the capture still holds its lines.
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
        const auto unset = qScopeGuard([] { cvd::rpc::setRpcService(nullptr); });
        RecordingHost host;
        LogCapture log(1);
        {
            CVAppManager manager(&host, &service);
            // Stands in for the fake factories of the test above and is made before the manager
            // starts. The guard below is declared last and so runs first, stopping the manager
            // while the kinds and accounts still exist.
            cvd::base::ContextKinds kinds(&manager);
            AccountManager accounts(&host);
            // The program stops however the test ends.
            const auto stop = qScopeGuard([&manager] { manager.stop(cvd::AppExitReasons::SystemQuit); });
            QVERIFY(manager.start());
            // The key is bound to the demo account first, so the account asked for next is the
            // demo user's.
            QVERIFY(QTest::qWaitFor([&] { return backEnd.demo.boundKeyId() != 0; }, WaitMs));
            accounts.getCurrentAccount();
            QVERIFY(QTest::qWaitFor([&] { return !accounts.account()->isEmpty(); }, WaitMs));
            // The chats' unread messages, with the people's and with other accounts, as the
            // conversations list them: the badge starts from this count.
            const QHash<qint32, qint32> unread{{3, 4}, {4, 1}};
            // The same checks for both organizations, with different counts: 4 unread messages in
            // organization 3 and 1 in organization 4, so counts mixed up between the contexts
            // would show.
            for (const qint32 id : {3, 4}) {
                cvd::base::Context* context = manager.findContext(id);
                QVERIFY(context != nullptr && !context->isTemporary());
                QCOMPARE(context->organizationName(),
                         accounts.account()->asPersistent()->organization(id)->name());
                QVERIFY(QTest::qWaitFor(
                    [context] {
                        // The own user and the categories may arrive in either order, so one
                        // condition waits for both.
                        return context->model()->selfUser() != nullptr &&
                               context->model()->businessCategories().categories().size() == 2;
                    },
                    WaitMs));
                // The same user stands in both organizations, so the id does not depend on the
                // context.
                QCOMPARE(context->model()->selfId(), qint64(DemoAccount::AccountId));
                QVERIFY(QTest::qWaitFor(
                    [&] { return context->model()->unreadCounter(0) == unread.value(id); }, WaitMs));
                QVERIFY(log.contains("INFO", "app::manager",
                                     QStringLiteral("context created, organizationId = %1").arg(id)));
            }
        }
    }

    // Besides its chats a session tells where the user is and that the user types, asks for a group
    // chat's members, a link's preview (sent with a message, the other side gets it), for the
    // people and messages a search finds, for a message by its id, and confirms what arrived: the
    // demo answers each.
    void theDemoAnswersWhatASessionAsks()
    {
        // Many of these requests have no result the test can look at. They are covered by the log
        // at the end, where a request the demo does not support would leave a line.
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        LogCapture log(1);
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            // The first is the dialog with the colleague, the second the group chat whose members
            // are asked for below.
            cvd::base::History* dialog = loadedChat(clinic, chatPeer(false));
            cvd::base::History* team = loadedHistory(clinic, chatPeer(true));
            QVERIFY(dialog != nullptr && team != nullptr);
            cvd::base::ApiWrapper* api = clinic->apiWrapper();
            // Neither call is checked here: a refusal would show only in the log lines read at the
            // end.
            api->updateNavigationState({cvd::base::NavigationState::Conversation, dialog->peer()});
            api->setTyping(dialog->peer(), cvd::base::CVUserAction(cvd::base::CVUserAction::Typing, 0));

            auto* chat = dynamic_cast<cvd::base::CVConversationPeer*>(team->peer());
            QVERIFY(chat != nullptr);
            api->getFullConversation(chat);
            // The list of members comes with the full conversation, so two known members are
            // waited for and not a total.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return chat->hasMember(DemoAccount::ColleagueId) && chat->hasMember(DemoAccount::NurseId);
                },
                WaitMs));

            const QString link = QStringLiteral("https://example.org/rota");
            clinic->webpagesManager()->loadByUrl(link);
            // Gives the page only once it is loaded, and null while it is missing or pending. It
            // is looked up anew on each call, under id 1, the first page this back end hands out.
            const auto preview = [&]() -> cvd::base::CVWebpageMedia* {
                const auto* page = clinic->model()->webpage(1);
                return page != nullptr && page->state() == cvd::base::CVWebpageMedia::Loaded
                           ? clinic->model()->webpage(1)
                           : nullptr;
            };
            QVERIFY(QTest::qWaitFor([&] { return preview() != nullptr; }, WaitMs));
            QCOMPARE(preview()->title(), QStringLiteral("example.org"));
            QCOMPARE(preview()->url(), link);
            QVERIFY(clinic->controller()->sendMessage(chatPeer(false), link, preview()->toTLMessageMedia(),
                                                      preview()->toTLInputMedia()));
            cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
            // The newest message of the dialog as the colleague sees it. Any other kind of
            // message, or one without a loaded page, gives an empty text, so the wait below goes
            // on until the preview itself has arrived.
            const auto received = [&] {
                const auto seen = dialogs->newestFor(DemoAccount::ColleagueId, DemoAccount::AccountId)
                                      .dynamicCast<tl::TL_message>();
                const auto* media = seen ? seen->media->asMessageMediaWebPage() : nullptr;
                const auto* page = media != nullptr ? media->webPage->asWebPage() : nullptr;
                return page != nullptr ? page->title.toQString() : QString();
            };
            QVERIFY(QTest::qWaitFor([&] { return received() == QLatin1String("example.org"); }, WaitMs));

            // The callback appends to this list by reference, so it is declared before the
            // searcher and outlives it.
            QList<qint64> people;
            cvd::search::UsersSearcher users(
                clinic,
                [&](const QList<const cvd::base::CVUser*>& found, bool) {
                    for (const cvd::base::CVUser* user : found) {
                        people.append(user->id());
                    }
                },
                [] {}, false);
            users.search(QStringLiteral("iris"));
            QVERIFY(QTest::qWaitFor([&] { return !people.isEmpty(); }, WaitMs));
            // The whole list is compared, so a further person found would fail the test as well.
            QCOMPARE(people, QList<qint64>{DemoAccount::NurseId});

            QStringList texts;
            cvd::search::GlobalMessagesSearcher messages(
                clinic, 0,
                [&](const QList<const cvd::base::HistoryMessage*>& found, bool) {
                    for (const cvd::base::HistoryMessage* message : found) {
                        texts.append(message->text());
                    }
                },
                [] {});
            // Searches for part of a text. Just one message may match, and the full text is
            // compared to show which.
            messages.search(QStringLiteral("in the clinic"));
            QVERIFY(QTest::qWaitFor([&] { return !texts.isEmpty(); }, WaitMs));
            QCOMPARE(texts, QStringList{QStringLiteral("Are you in the clinic today?")});

            // A message asked by its id, as for a reply quoting one the chat has not loaded: the one
            // before the nurse's newest, which the dialogs list did not bring.
            const cvd::base::PeerId nurse(cvd::base::PeerId::User, DemoAccount::NurseId);
            const auto newest = dialogs->newestFor(DemoAccount::AccountId, DemoAccount::NurseId)
                                    .dynamicCast<tl::TL_message>();
            // The id before the newest is used, so the newest has to be above 1: with a newest id
            // of 5 the quoted one is 4, while 1 would give 0.
            QVERIFY(newest && newest->id.value > 1);
            const cvd::base::MessageKey quoted{nurse, newest->id.value - 1};
            // The message must not be in the model yet, or the wait after the load would prove
            // nothing.
            QVERIFY(clinic->model()->message(quoted) == nullptr);
            clinic->historiesManager()->loadMessage(clinic->model()->history(nurse, true), quoted.id);
            QVERIFY(QTest::qWaitFor([&] { return clinic->model()->message(quoted) != nullptr; }, WaitMs));

            // Messages that arrive while the window is active are confirmed as received; the
            // back end's next answer on the session comes after that confirmation's.
            session.host.windowActive = true;
            // The number of requests received so far. Only those after this mark are searched, so
            // a confirmation sent earlier in the session cannot pass for this one.
            const qsizetype mark = backEnd.fixtures.received().size();
            clinic->queueReceivedMessage(dialog->peer(), dialog->lastMessage()->id());
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return backEnd.fixtures.receivedTypeIds().mid(mark).contains(
                        tl::messages::TLPReceiveMessages::TypeId);
                },
                WaitMs));
            // Asks for a message it already has, purely for the order of the answers. Once this
            // answer is here, an error answering the confirmation has been logged too, before the
            // session closes and the log is read.
            auto fence = tl::Ptr<tl::messages::TLPGetMessages>::create();
            fence->peer = clinic->model()->peer(nurse)->inputPeer();
            fence->messages.append(quoted.id);
            Asker asker(clinic);
            // The result 0 means the request was answered without an error; the content does not
            // matter, so the handler is empty.
            QCOMPARE(asker.ask<tl::messages::TLMessages>(fence, [](const tl::messages::TLMessages&) {}), 0);
        }
        // The filters narrow one after the other: a line counts only if it is an error and also
        // names a messages request.
        QVERIFY(
            log.lines().filter(QStringLiteral(" - ERROR - ")).filter(QStringLiteral("Messages")).isEmpty());
        // Every request the demo does not support is gathered here, and the joined lines become
        // the failure text, so a failure names them all at once.
        const QStringList unanswered = log.lines().filter(QStringLiteral("FeatureNotSupported"));
        QVERIFY2(unanswered.isEmpty(), qPrintable(unanswered.join(QString())));
    }

    // Every dialog of the clinic's accounts comes with the conversations, so each finds its partners
    // in its chats list, and none of them starts unread; the demo user also has the bot's. The
    // colleague and the nurse have no dialog yet.
    void theClinicsDialogsAreListed()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const QList<qint32> accounts{DemoAccount::AccountId, DemoAccount::ColleagueId, DemoAccount::NurseId};
        for (const qint32 account : accounts) {
            // The demo user has three partners: the colleague, the nurse and the bot. The other
            // two have the demo user alone.
            QCOMPARE(dialogs->partnersOf(account).size(), account == DemoAccount::AccountId ? 3 : 1);
            for (const qint32 other : dialogs->partnersOf(account)) {
                // A partner without any message would be missing from the chats list, so each pair
                // needs a newest one.
                QVERIFY2(dialogs->newestFor(account, other) != nullptr,
                         qPrintable(QStringLiteral("%1 with %2").arg(account).arg(other)));
            }
        }
        // The newest message in this dialog is the demo user's own, as the block below shows, and
        // still the nurse has nothing unread.
        QCOMPARE(dialogs->unreadFor(DemoAccount::NurseId, DemoAccount::AccountId), 0);
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId nurse(cvd::base::PeerId::User, DemoAccount::NurseId);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // Passing false leaves the history null until the conversations have brought
                    // it, so null is checked on each try before the last message is read.
                    cvd::base::History* history = clinic->model()->history(nurse, false);
                    return history != nullptr && history->lastMessage() != nullptr &&
                           history->lastMessage()->isOut();
                },
                WaitMs));
        }
    }

    // The clinic's helper bot waits in the user's chats until it is started, then tells its
    // commands and answers them; one names the public forum, which the user reads before joining it.
    void theHelperBotAndTheForum()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::base::Context* clinic = signedIn.clinic;
        const cvd::base::PeerId botPeer(cvd::base::PeerId::User, DemoAccount::BotId);
        cvd::base::History* bot = loadedChat(clinic, botPeer);
        QVERIFY(bot != nullptr);
        // The chat is listed although the bot has not been started, and its waiting message is not
        // counted as unread.
        QVERIFY(bot->isInDialogs());
        cvd::base::CVUser* helper = clinic->model()->user(DemoAccount::BotId);
        QVERIFY(helper != nullptr && helper->isBot());
        QVERIFY(!helper->botInfo()->isStarted());
        QCOMPARE(bot->unreadCount(), 0);
        // Kept to count what starting adds: the greeting has to take the very next id, so nothing
        // else may be posted between the two.
        const qint32 welcome = bot->lastMessage()->id();

        clinic->apiWrapper()->startBot(DemoAccount::BotId);
        // The started flag and the greeting reach the model separately, so each has its own wait.
        QVERIFY(QTest::qWaitFor([&] { return helper->botInfo()->isStarted(); }, WaitMs));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return bot->lastMessage()->text() == QStringLiteral("I answer /hours, /forum and /help.");
            },
            WaitMs));
        QCOMPARE(bot->lastMessage()->id(), welcome + 1);
        // Sends a command and waits for the reply. The command itself becomes the newest message
        // first, so an incoming one is required as well as the text. If sending fails, the result
        // is false at once, without waiting. Each command below has a different answer, so the
        // reply to the previous one cannot satisfy the next wait.
        const auto answered = [&](const QString& command, const QString& answer) {
            return clinic->controller()->sendMessage(botPeer, command, {}, {}) &&
                   QTest::qWaitFor(
                       [&] { return !bot->lastMessage()->isOut() && bot->lastMessage()->text() == answer; },
                       WaitMs);
        };
        QVERIFY(answered(QStringLiteral("/hours"),
                         QStringLiteral("The clinic is open from 8:00 to 18:00 on weekdays.")));
        // An unknown command is answered too, with a pointer to the help.
        QVERIFY(answered(QStringLiteral("/nonsense"), QStringLiteral("I do not know that one. Try /help.")));
        QVERIFY(answered(
            QStringLiteral("/forum"),
            QStringLiteral("Questions about the clinic are answered in the public forum @healthforum.")));

        // The mention's alias finds the forum, which the user is not in yet but may read.
        clinic->apiWrapper()->resolveAlias(QStringLiteral("healthforum"));
        const cvd::base::PeerId forumPeer(cvd::base::PeerId::Chat, DemoAccount::ForumChatId);
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->peer(forumPeer) != nullptr; }, WaitMs));
        cvd::base::CVConversationPeer* forum = clinic->model()->peer(forumPeer)->asConversation();
        // Being able to join is how the program shows that the user is not a member yet.
        QVERIFY(forum != nullptr && forum->canJoin());
        cvd::base::History* read = clinic->model()->history(forumPeer, true);
        // Opening the history for reading does not put the forum into the chats list; only joining
        // below does.
        QVERIFY(!read->isInDialogs());
        // The history starts out empty, so loading older messages brings its first ones.
        clinic->historiesManager()->loadOlder(read);
        QVERIFY(QTest::qWaitFor([&] { return read->lastMessage() != nullptr; }, WaitMs));
        QVERIFY(read->lastMessage()->text().startsWith(QStringLiteral("Welcome!")));

        clinic->apiWrapper()->joinConversation(forum);
        // Membership shows in two places, the peer and the chats list, and the wait ends only when
        // both have changed. The back end's own list of members is compared after that.
        QVERIFY(QTest::qWaitFor([&] { return !forum->canJoin() && read->isInDialogs(); }, WaitMs));
        QVERIFY(backEnd.demo.dialogs()
                    ->groupChats()
                    ->membersOf(DemoAccount::ForumChatId)
                    .contains(DemoAccount::AccountId));
        // Joined, the user writes to the forum like any member.
        QVERIFY(clinic->controller()->sendMessage(forumPeer, QStringLiteral("Hello, forum."), {}, {}));
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Read as the nurse sees the forum, which shows that the message reached another
                // member and not just the sender's own model.
                const tl::Ptr<tl::TLMessage> seen = backEnd.demo.dialogs()->groupChats()->newestIn(
                    DemoAccount::ForumChatId, DemoAccount::NurseId);
                const auto plain = seen.dynamicCast<tl::TL_message>();
                return plain &&
                       plain->message->asRichText()->text.toQString() == QStringLiteral("Hello, forum.");
            },
            WaitMs));
    }

    // A community invites an account there again while its invitation waits, or anew; an account
    // registered there, an unknown one and an unknown community are not invited.
    void invitesToCommunities()
    {
        // The back end is never started here: invitations are made and read by direct calls, so
        // there is no session and nothing to wait for.
        DemoBackEnd backEnd(m_platform);
        // Builds the account object anew on each call, so it reflects the invitations as they
        // stand at that moment, in their order.
        const auto invitedTo = [&backEnd](qint32 account) {
            QList<qint32> ids;
            const tl::Ptr<tl::TL_account> object = backEnd.demo.accounts()->accountObject(account);
            for (const auto& organization : object->invitedOrganizations) {
                ids.append(organization->id.value);
            }
            return ids;
        };
        DemoAccount& demo = backEnd.demo;
        QCOMPARE(invitedTo(DemoAccount::ColleagueId), QList<qint32>{4});
        // The colleague already has an invitation to 4. Inviting again succeeds but adds no second
        // entry, so after the new one to 9 the list is 4 and 9, not 4, 4 and 9.
        QVERIFY(demo.invite(QStringLiteral("15550101"), 4));
        QVERIFY(demo.invite(QStringLiteral("15550101"), 9));
        QCOMPARE(invitedTo(DemoAccount::ColleagueId), (QList<qint32>{4, 9}));
        // Three refusals, each for one reason: the colleague is registered in the clinic,
        // community 12345 does not exist, and no account has the last number.
        QVERIFY(!demo.invite(QStringLiteral("15550101"), DemoAccount::ClinicId));
        QVERIFY(!demo.invite(QStringLiteral("15550101"), 12345));
        QVERIFY(!demo.invite(QStringLiteral("15559999"), 4));
        // The invitations above went to the colleague's number, so the demo user's list is still
        // empty.
        QVERIFY(invitedTo(DemoAccount::AccountId).isEmpty());
    }

    // The demo's invitations and the account's settings changes go out on one account stream: an
    // invitation after a change takes the next seq, so the program applies it instead of taking it
    // for the change it has already seen.
    void accountUpdatesTakeTheirSeqsFromOneStream()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        DemoAccount& demo = backEnd.demo;
        cvd::net::NetworkServiceImpl service;
        cvd::rpc::setRpcService(&service);
        const auto unset = qScopeGuard([] { cvd::rpc::setRpcService(nullptr); });
        RecordingHost host;
        QStringList contextLog;
        LogCapture log(1);
        // Looks only at information lines of the account updates, so the same words from another
        // part of the program do not count.
        const auto logged = [&log](const char* text) {
            return log.contains("INFO", "updates::account", QLatin1String(text));
        };
        {
            CVAppManager manager(&host, &service);
            makeFakeContexts(manager, contextLog);
            AccountManager accounts(&host);
            // Set before the account is asked for, so that the account gets a real handler when it
            // arrives. The handler uses the host, which is declared outside the block and outlives
            // it.
            accounts.setUpdatesHandlerFactory([&host](cvd::base::PersistentAccount* account) {
                return std::make_unique<cvd::base::AccountUpdatesHandler>(account, &host);
            });
            // The program stops however the test ends.
            const auto stop = qScopeGuard([&manager] { manager.stop(cvd::AppExitReasons::SystemQuit); });
            QVERIFY(manager.start());
            QVERIFY(QTest::qWaitFor([&] { return host.screens.contains(cvd::ScreenId::Startup); }, WaitMs));
            accounts.getCurrentAccount();
            QVERIFY(QTest::qWaitFor([&] { return !accounts.account()->isEmpty(); }, WaitMs));
            manager.activateContext(3, cvd::base::PeerId(), false);
            // The handler has compared its state with the back end's and found nothing to fetch,
            // so the updates below have to reach it as pushed ones.
            QVERIFY(QTest::qWaitFor([&] { return logged("no differences"); }, WaitMs));

            // The store picks the seq and passes it to this function, which only builds the update
            // around it. That is how different kinds of update share one count.
            demo.settings()->announce(DemoAccount::AccountId, [](qint32 seq) {
                auto update = tl::Ptr<tl::updates::TL_accountUpdateResetNotifySettings>::create();
                update->seq = seq;
                return update;
            });
            // The change has to be applied before the invitation goes out. If the change took seq
            // 1, the invitation needs 2; with a count of its own it could come as 1 again and be
            // dropped as already seen.
            QVERIFY(QTest::qWaitFor([&] { return logged("[update] ResetNotifySettings"); }, WaitMs));
            // This is the demo user's own number, so the invitation goes to the account signed in
            // here.
            QVERIFY(demo.invite(QStringLiteral("15550100"), 9));
            QVERIFY(QTest::qWaitFor([&] { return logged("[update] NewInvitation"); }, WaitMs));
        }
    }
};

// Supplies the main function, again without a display.
QTEST_GUILESS_MAIN(TestManagerDevServer)
#include "tst_managerdevserver.moc"
