#include "base/api/apiwrapper.h"
#include "base/api/navigationstate.h"
#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextkinds.h"
#include "base/context/contextmember.h"
#include "base/context/contextmodel.h"
#include "base/context/webpagesmanager.h"
#include "base/files/filereader.h"
#include "base/files/filesloader.h"
#include "base/history/historiesmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/history/historyservicemessage.h"
#include "base/manager/accountmanager.h"
#include "base/manager/applink.h"
#include "base/manager/applinkslistener.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/manager/tempaccount.h"
#include "base/objects/businesscategorylist.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvbusinessextendedprofile.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuseraction.h"
#include "base/objects/cvuserinfo.h"
#include "base/objects/cvwebpagemedia.h"
#include "base/objects/photoremote.h"
#include "base/objects/recentcall.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "base/objects/temppermissions.h"
#include "contextfixture.h"
#include "core/asyncop.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "devserver/accountsettingsstore.h"
#include "devserver/conferenceservice.h"
#include "devserver/configreply.h"
#include "devserver/demoaccount.h"
#include "devserver/demogifs.h"
#include "devserver/demophotos.h"
#include "devserver/demorecordings.h"
#include "devserver/devserver.h"
#include "devserver/fixturetable.h"
#include "devserver/guestbook.h"
#include "devserver/scheduledcallstore.h"
#include "devserver/scheduledmeetingstore.h"
#include "managerfixture.h"
#include "mmedia/player.h"
#include "models/modelmeetingsproxy.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcsenderincontext.h"
#include "rpc/rpcservice.h"
#include "search/globalmessagessearcher.h"
#include "search/userssearcher.h"
#include "tests/base/support/recordingboxes.h"
#include "tests/net/clientfixture.h"
#include "tests/support/logcapture.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/alias.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/auth.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/config.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/gif.h"
#include "tl/generated/messages.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/organization.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"
#include "tl/generated/users_availability.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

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
    explicit DemoBackEnd(TestPlatform& platform, DemoAccount::SignIn signIn = DemoAccount::SignInFirstKey)
        : fixtures(&server)
        , demo(&server, &fixtures, signIn)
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

// The demo's conferences on the media server; the reason when it does not come up.
QString holdConferences(DemoBackEnd& backEnd, std::unique_ptr<cvd::devserver::ConferenceService>& service)
{
    service = std::make_unique<cvd::devserver::ConferenceService>(
        &backEnd.server, &backEnd.fixtures, backEnd.demo.callRelay(), DemoAccount::ClinicId);
    backEnd.demo.holdConferences(service.get());
    if (!service->start()) {
        return service->failure();
    }
    // The media server starts slowly on a loaded machine.
    const bool answered =
        QTest::qWaitFor([&] { return service->isReady() || !service->failure().isEmpty(); }, 60000);
    return answered && service->isReady()
               ? QString()
               : QStringLiteral("the media server did not come up: ") + service->failure();
}

tl::Ptr<tl::calls::conference::TLInputConferencePeer> inputChat(qint32 chatId)
{
    auto peer = tl::Ptr<tl::calls::conference::TL_inputConferencePeerChat>::create();
    peer->chatId = chatId;
    return peer;
}

// The number a store's last action names after its verb ("accept 2000").
qint64 lastActionId(const QStringList& actions)
{
    return actions.isEmpty() ? 0 : actions.last().section(u' ', 1, 1).toLongLong();
}

// The bytes of a stored file as the program downloads them; empty when the download fails.
QByteArray download(const cvd::base::FileLocation& location, qint32 size)
{
    bool done = false;
    bool failed = true;
    std::unique_ptr<cvd::base::FilesLoader> loader = cvd::base::FilesLoader::create(
        location, size, QString(), cvd::base::FilesLoader::PhotoCache, [&](bool failure, const QString&) {
            done = true;
            failed = failure;
        });
    if (!loader) {
        return {};
    }
    loader->start(false);
    return QTest::qWaitFor([&] { return done; }, WaitMs) && !failed ? loader->data() : QByteArray();
}

cvd::base::FileLocation locationOf(const tl::Ptr<tl::TLPhotoSize>& size)
{
    const auto* remote = size ? size->asPhotoSize() : nullptr;
    if (remote == nullptr) {
        return {};
    }
    const auto* location = remote->location->asFileLocation();
    return {location->organizationId.value, location->fileId.value, location->accessHash.value, 0};
}

// A picture file of the size given, its pixels by position.
QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            picture.setPixel(x, y, qRgb(x * 4, y * 4, 128));
        }
    }
    const QString path = dir.filePath(name);
    return picture.save(path) ? path : QString();
}

QSharedPointer<cvd::net::FileReader> preparedFile(const QString& path)
{
    auto file = QSharedPointer<cvd::net::FileReader>::create(path);
    return file->initialize(cvd::net::FileReader::Automatic) ? file : nullptr;
}

// Sends requests in the context as a form of the program does; ask waits for the answer, which
// goes to the function, and gives 0 or the error's code.
class Asker : public cvd::rpc::RpcSenderInContext
{
public:
    explicit Asker(cvd::base::Context* context)
        : m_context(context)
    {}

    cvd::IOrganizationContext* context() const override { return m_context; }

    template <typename Answer>
    qint32 ask(const tl::Ptr<tl::core::CVLRequest>& request, const std::function<void(const Answer&)>& take)
    {
        std::optional<qint32> code;
        send(request,
             cvd::rpc::RpcCallbackEx<Answer>::create(
                 [&code, take](const Answer& answer) {
                     take(answer);
                     code = 0;
                 },
                 [&code](const cvd::Error& error) { code = error.code(); }),
             {5000, 3}, 0);
        return QTest::qWaitFor([&] { return code.has_value(); }, WaitMs) ? *code : -1;
    }

private:
    cvd::base::Context* m_context;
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

    // The files of the photos its context tells it loaded.
    struct PhotoListener : cvd::base::ContextMember
    {
        using cvd::base::ContextMember::ContextMember;
        void onPeerInfoUpdated(quint64 fileId) override { files.append(fileId); }
        QList<quint64> files;
    };

    // The program signed in to the demo's clinic (`clinic`, null when it did not open), or started
    // signed out; however the test ends, the program stops and the network service is given back
    // after it.
    struct ClinicSession
    {
        enum Start
        {
            SignedIn,
            SignedOut,
        };

        explicit ClinicSession(DemoBackEnd& backEnd, Start how = SignedIn)
        {
            cvd::rpc::setRpcService(&service);
            if (how == SignedIn) {
                clinic = openClinic(manager, accounts, backEnd);
            } else {
                started = manager.start();
            }
        }
        ~ClinicSession() { manager.stop(cvd::AppExitReasons::SystemQuit); }

        // The first member, so the service is given back after the others are gone.
        struct ServiceRelease
        {
            ~ServiceRelease() { cvd::rpc::setRpcService(nullptr); }
        } release;
        cvd::net::NetworkServiceImpl service;
        RecordingHost host;
        CVAppManager manager{&host, &service};
        cvd::base::ContextKinds kinds{&manager};
        AccountManager accounts{&host};
        cvd::base::Context* clinic = nullptr;
        bool started = false;
    };

    // The demo user's chat with the colleague, or the team chat.
    static cvd::base::PeerId chatPeer(bool team)
    {
        return team ? cvd::base::PeerId(cvd::base::PeerId::Chat, DemoAccount::TeamChatId)
                    : cvd::base::PeerId(cvd::base::PeerId::User, DemoAccount::ColleagueId);
    }

    // The chat's history once it holds its newest message; null when it does not come.
    static cvd::base::History* loadedHistory(cvd::base::Context* clinic, const cvd::base::PeerId& peer)
    {
        const auto loaded = [clinic, peer] {
            cvd::base::History* history = clinic->model()->history(peer, false);
            return history != nullptr && history->lastMessage() != nullptr;
        };
        return QTest::qWaitFor(loaded, WaitMs) ? clinic->model()->history(peer, false) : nullptr;
    }

    TestPlatform m_platform;

private slots:
    void initTestCase()
    {
        QVERIFY(cvd::net::initializeNetwork(&m_platform));
        cvd::net::ConnectionImpl::setTimings(rigTimings());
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
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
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
        }
    }

    // Besides its chats a session tells where the user is and that the user types, asks for a group
    // chat's members, a link's preview (sent with a message, the other side gets it), for the
    // people and messages a search finds, for a message by its id, and confirms what arrived: the
    // demo answers each.
    void theDemoAnswersWhatASessionAsks()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        LogCapture log(1);
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            cvd::base::History* dialog = loadedHistory(clinic, chatPeer(false));
            cvd::base::History* team = loadedHistory(clinic, chatPeer(true));
            QVERIFY(dialog != nullptr && team != nullptr);
            cvd::base::ApiWrapper* api = clinic->apiWrapper();
            api->updateNavigationState({cvd::base::NavigationState::Conversation, dialog->peer()});
            api->setTyping(dialog->peer(), cvd::base::CVUserAction(cvd::base::CVUserAction::Typing, 0));

            auto* chat = dynamic_cast<cvd::base::CVConversationPeer*>(team->peer());
            QVERIFY(chat != nullptr);
            api->getFullConversation(chat);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return chat->hasMember(DemoAccount::ColleagueId) && chat->hasMember(DemoAccount::NurseId);
                },
                WaitMs));

            const QString link = QStringLiteral("https://example.org/rota");
            clinic->webpagesManager()->loadByUrl(link);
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
            const auto received = [&] {
                const auto seen = dialogs->newestFor(DemoAccount::ColleagueId, DemoAccount::AccountId)
                                      .dynamicCast<tl::TL_message>();
                const auto* media = seen ? seen->media->asMessageMediaWebPage() : nullptr;
                const auto* page = media != nullptr ? media->webPage->asWebPage() : nullptr;
                return page != nullptr ? page->title.toQString() : QString();
            };
            QVERIFY(QTest::qWaitFor([&] { return received() == QLatin1String("example.org"); }, WaitMs));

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
            messages.search(QStringLiteral("in the clinic"));
            QVERIFY(QTest::qWaitFor([&] { return !texts.isEmpty(); }, WaitMs));
            QCOMPARE(texts, QStringList{QStringLiteral("Are you in the clinic today?")});

            // A message asked by its id, as for a reply quoting one the chat has not loaded: the one
            // before the nurse's newest, which the dialogs list did not bring.
            const cvd::base::PeerId nurse(cvd::base::PeerId::User, DemoAccount::NurseId);
            const auto newest = dialogs->newestFor(DemoAccount::AccountId, DemoAccount::NurseId)
                                    .dynamicCast<tl::TL_message>();
            QVERIFY(newest && newest->id.value > 1);
            const cvd::base::MessageKey quoted{nurse, newest->id.value - 1};
            QVERIFY(clinic->model()->message(quoted) == nullptr);
            clinic->historiesManager()->loadMessage(clinic->model()->history(nurse, true), quoted.id);
            QVERIFY(QTest::qWaitFor([&] { return clinic->model()->message(quoted) != nullptr; }, WaitMs));

            // Messages that arrive while the window is active are confirmed as received; the
            // back end's next answer on the session comes after that confirmation's.
            session.host.windowActive = true;
            const qsizetype mark = backEnd.fixtures.received().size();
            clinic->queueReceivedMessage(dialog->peer(), dialog->lastMessage()->id());
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return backEnd.fixtures.receivedTypeIds().mid(mark).contains(
                        tl::messages::TLPReceiveMessages::TypeId);
                },
                WaitMs));
            auto fence = tl::Ptr<tl::messages::TLPGetMessages>::create();
            fence->peer = clinic->model()->peer(nurse)->inputPeer();
            fence->messages.append(quoted.id);
            Asker asker(clinic);
            QCOMPARE(asker.ask<tl::messages::TLMessages>(fence, [](const tl::messages::TLMessages&) {}), 0);
        }
        QVERIFY(
            log.lines().filter(QStringLiteral(" - ERROR - ")).filter(QStringLiteral("Messages")).isEmpty());
        const QStringList unanswered = log.lines().filter(QStringLiteral("FeatureNotSupported"));
        QVERIFY2(unanswered.isEmpty(), qPrintable(unanswered.join(QString())));
    }

    // The clinic's meetings come a page at a time as each tab of the meetings list asks for more.
    void theClinicsMeetingsComePageByPage_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("upcoming") << int(cvd::ModelMeetingsProxy::Upcoming) << QList<int>{15, 30, 40};
        QTest::newRow("previous") << int(cvd::ModelMeetingsProxy::Previous) << QList<int>{15, 20};
        QTest::newRow("invitations") << int(cvd::ModelMeetingsProxy::Invitations) << QList<int>{3};
    }

    void theClinicsMeetingsComePageByPage()
    {
        QFETCH(int, tab);
        QFETCH(QList<int>, pages);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        {
            ClinicSession session(backEnd);
            QVERIFY(session.clinic != nullptr);
            cvd::ModelMeetingsProxy meetings(session.clinic, tab);
            for (int rows : pages) {
                QVERIFY(meetings.canFetchMore({}));
                meetings.fetchMore({});
                QVERIFY(QTest::qWaitFor([&] { return meetings.rowCount() == rows; }, WaitMs));
            }
            QVERIFY(QTest::qWaitFor([&] { return !meetings.canFetchMore({}); }, WaitMs));
            QCOMPARE(meetings.rowCount(), pages.last());
        }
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
            QCOMPARE(dialogs->partnersOf(account).size(), account == DemoAccount::AccountId ? 3 : 1);
            for (const qint32 other : dialogs->partnersOf(account)) {
                QVERIFY2(dialogs->newestFor(account, other) != nullptr,
                         qPrintable(QStringLiteral("%1 with %2").arg(account).arg(other)));
            }
        }
        QCOMPARE(dialogs->unreadFor(DemoAccount::NurseId, DemoAccount::AccountId), 0);
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId nurse(cvd::base::PeerId::User, DemoAccount::NurseId);
            QVERIFY(QTest::qWaitFor(
                [&] {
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
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        const cvd::base::PeerId botPeer(cvd::base::PeerId::User, DemoAccount::BotId);
        cvd::base::History* bot = loadedHistory(clinic, botPeer);
        QVERIFY(bot != nullptr);
        QVERIFY(bot->isInDialogs());
        cvd::base::CVUser* helper = clinic->model()->user(DemoAccount::BotId);
        QVERIFY(helper != nullptr && helper->isBot());
        QVERIFY(!helper->botInfo()->isStarted());
        QCOMPARE(bot->unreadCount(), 0);
        const qint32 welcome = bot->lastMessage()->id();

        clinic->apiWrapper()->startBot(DemoAccount::BotId);
        QVERIFY(QTest::qWaitFor([&] { return helper->botInfo()->isStarted(); }, WaitMs));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return bot->lastMessage()->text() == QStringLiteral("I answer /hours, /forum and /help.");
            },
            WaitMs));
        QCOMPARE(bot->lastMessage()->id(), welcome + 1);
        const auto answered = [&](const QString& command, const QString& answer) {
            return clinic->controller()->sendMessage(botPeer, command, {}, {}) &&
                   QTest::qWaitFor(
                       [&] { return !bot->lastMessage()->isOut() && bot->lastMessage()->text() == answer; },
                       WaitMs);
        };
        QVERIFY(answered(QStringLiteral("/hours"),
                         QStringLiteral("The clinic is open from 8:00 to 18:00 on weekdays.")));
        QVERIFY(answered(QStringLiteral("/nonsense"), QStringLiteral("I do not know that one. Try /help.")));
        QVERIFY(answered(
            QStringLiteral("/forum"),
            QStringLiteral("Questions about the clinic are answered in the public forum @healthforum.")));

        // The mention's alias finds the forum, which the user is not in yet but may read.
        clinic->apiWrapper()->resolveAlias(QStringLiteral("healthforum"));
        const cvd::base::PeerId forumPeer(cvd::base::PeerId::Chat, DemoAccount::ForumChatId);
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->peer(forumPeer) != nullptr; }, WaitMs));
        cvd::base::CVConversationPeer* forum = clinic->model()->peer(forumPeer)->asConversation();
        QVERIFY(forum != nullptr && forum->canJoin());
        cvd::base::History* read = clinic->model()->history(forumPeer, true);
        QVERIFY(!read->isInDialogs());
        clinic->historiesManager()->loadOlder(read);
        QVERIFY(QTest::qWaitFor([&] { return read->lastMessage() != nullptr; }, WaitMs));
        QVERIFY(read->lastMessage()->text().startsWith(QStringLiteral("Welcome!")));

        clinic->apiWrapper()->joinConversation(forum);
        QVERIFY(QTest::qWaitFor([&] { return !forum->canJoin() && read->isInDialogs(); }, WaitMs));
        QVERIFY(backEnd.demo.dialogs()->membersOf(DemoAccount::ForumChatId).contains(DemoAccount::AccountId));
        // Joined, the user writes to the forum like any member.
        QVERIFY(clinic->controller()->sendMessage(forumPeer, QStringLiteral("Hello, forum."), {}, {}));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const tl::Ptr<tl::TLMessage> seen =
                    backEnd.demo.dialogs()->newestIn(DemoAccount::ForumChatId, DemoAccount::NurseId);
                const auto plain = seen.dynamicCast<tl::TL_message>();
                return plain &&
                       plain->message->asRichText()->text.toQString() == QStringLiteral("Hello, forum.");
            },
            WaitMs));
    }

    // A group the user makes reaches every member it names, with the message that made it; a public
    // one takes only a free alias, which the checks tell before.
    void madeGroupsReachTheirMembers()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const auto made = [&](const QString& title, const QString& alias) {
            std::optional<bool> outcome;
            const QSet<qint64> members{DemoAccount::ColleagueId};
            const auto done = [&outcome](bool ok) { outcome = ok; };
            if (alias.isEmpty()) {
                clinic->apiWrapper()->createChat(title, members, done);
            } else {
                clinic->apiWrapper()->createPublicChat(title, members, alias, done);
            }
            return QTest::qWaitFor([&] { return outcome.has_value(); }, WaitMs) && *outcome;
        };
        // Whether the server calls the alias free, as the forms' checks ask it.
        Asker asker(clinic);
        const auto free = [&](const QString& alias) {
            using Answer = tl::alias::TLCheckAliasResponse;
            bool available = false;
            const qint32 code =
                asker.ask<Answer>(tl::Ptr<tl::alias::TLPCheckAlias>::create(
                                      alias, tl::Ptr<tl::alias::TL_aliasTypeChat>::create()),
                                  [&available](const Answer& answer) { available = answer.available; });
            return code == 0 && available;
        };
        // The members are picked among the people the user's chats know.
        clinic->controller()->loadConversations(0);
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->user(DemoAccount::ColleagueId) != nullptr; },
                                WaitMs));
        const QList<qint32> before = dialogs->groupChatsOf(DemoAccount::ColleagueId);

        QVERIFY(made(QStringLiteral("Night shift"), QString()));
        const QList<qint32> after = dialogs->groupChatsOf(DemoAccount::ColleagueId);
        QCOMPARE(after.size(), before.size() + 1);
        const qint32 night = after.last();
        QCOMPARE(dialogs->membersOf(night),
                 (QList<qint32>{DemoAccount::AccountId, DemoAccount::ColleagueId}));
        const cvd::base::PeerId nightPeer(cvd::base::PeerId::Chat, night);
        cvd::base::History* history = loadedHistory(clinic, nightPeer);
        QVERIFY(history != nullptr);
        QVERIFY(history->isInDialogs());
        QCOMPARE(clinic->model()->chat(night)->title(), QStringLiteral("Night shift"));
        const auto created =
            dialogs->newestIn(night, DemoAccount::ColleagueId).dynamicCast<tl::TL_messageService>();
        QVERIFY(created && created->action->asMessageActionChatCreate() != nullptr);
        // Both write in it: the answer after the question has reached the server.
        QVERIFY(clinic->controller()->sendMessage(nightPeer, QStringLiteral("Who takes Monday?"), {}, {}));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto plain =
                    dialogs->newestIn(night, DemoAccount::ColleagueId).dynamicCast<tl::TL_message>();
                return plain &&
                       plain->message->asRichText()->text.toQString() == QStringLiteral("Who takes Monday?");
            },
            WaitMs));
        dialogs->post(night, DemoAccount::ColleagueId, QStringLiteral("I do."));
        QVERIFY(QTest::qWaitFor([&] { return history->lastMessage()->text() == QStringLiteral("I do."); },
                                WaitMs));

        QVERIFY(!free(QString::fromLatin1(DemoAccount::ForumAlias)));
        QVERIFY(!free(QString::fromLatin1(DemoAccount::BotAlias)));
        QVERIFY(!free(QStringLiteral("desk")));
        QVERIFY(free(QStringLiteral("nightdesk")));
        QVERIFY(!made(QStringLiteral("Forum two"), QString::fromLatin1(DemoAccount::ForumAlias)));
        QVERIFY(made(QStringLiteral("Night desk"), QStringLiteral("nightdesk")));
        QCOMPARE(dialogs->publicGroupChat(QStringLiteral("nightdesk")),
                 dialogs->groupChatsOf(DemoAccount::AccountId).last());
        QVERIFY(!free(QStringLiteral("NightDesk")));
    }

    // An anonymous group the user makes is joined by another account through its invitation, which
    // only members learn; a public one, like a channel, takes only a free alias.
    void madeAnonymousGroupsAndChannels()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        Asker asker(clinic);
        const auto group = [](const QString& title, const QString& alias) {
            tl::Ptr<tl::anonymous::TLInputGroupAnonymousChat> chat;
            if (alias.isEmpty()) {
                chat = tl::Ptr<tl::anonymous::TL_inputGroupAnonymousChatPrivate>::create(
                    title, QStringLiteral("Dana"));
            } else {
                chat = tl::Ptr<tl::anonymous::TL_inputGroupAnonymousChatPublic>::create(
                    title, alias, QStringLiteral("Dana"));
            }
            return tl::Ptr<tl::anonymous::TLPCreateGroupAnonymousChat>::create(chat, false);
        };
        using Made = tl::anonymous::TLCreateGroupAnonymousChatResponse;
        tl::Ptr<tl::anonymous::TLAnonymousChat> made;
        bool self = false;
        QCOMPARE(asker.ask<Made>(group(QStringLiteral("Night watch"), QString()),
                                 [&](const Made& answer) {
                                     made = answer.anonChat;
                                     self = answer.owner->participantId->asAnonymousParticipantIdSelf() !=
                                            nullptr;
                                 }),
                 0);
        QVERIFY(self);
        const auto* watch = made->asAnonymousChatGroupPrivate();
        QVERIFY(watch != nullptr);
        QVERIFY(watch->role->asRoleCreator() != nullptr);
        const QString token = watch->token.toQString();
        QVERIFY(!token.isEmpty());
        const qint64 id = watch->id.value;
        cvd::base::anonymous::CVAnonymousChat* seen = clinic->model()->addAnonymousChat(made);
        QVERIFY(seen != nullptr);

        // The invitation leads to the group, as an outsider sees it: without its invitation.
        using Info = tl::conversation::TLInvitationInfo;
        qint64 found = 0;
        QCOMPARE(asker.ask<Info>(
                     tl::Ptr<tl::conversation::TLPGetInvitationInfo>::create(token),
                     [&](const Info& answer) {
                         if (answer.typeId() == tl::conversation::TL_invitationInfoAnonymousChat::TypeId) {
                             found =
                                 static_cast<const tl::conversation::TL_invitationInfoAnonymousChat&>(answer)
                                     .anonChat->id.value;
                         }
                     }),
                 0);
        QCOMPARE(found, id);
        QVERIFY(dialogs->anonymousGroupFor(id, DemoAccount::ColleagueId)
                    ->asAnonymousChatGroupPrivate()
                    ->token.toQString()
                    .isEmpty());
        QVERIFY(dialogs->joinAnonymousGroup(dialogs->anonymousGroupOfToken(token), DemoAccount::ColleagueId,
                                            QStringLiteral("Grace")));
        QCOMPARE(dialogs->anonymousMembersOf(id),
                 (QList<qint32>{DemoAccount::AccountId, DemoAccount::ColleagueId}));
        // The creator's program learns of the newcomer.
        QVERIFY(QTest::qWaitFor([&] { return seen->members().size() == 2; }, WaitMs));
        QCOMPARE(asker.ask<Info>(
                     tl::Ptr<tl::conversation::TLPGetInvitationInfo>::create(QStringLiteral("no-such")),
                     [](const Info&) {}),
                 cvd::errorCodeForTypeId(tl::TL_errorNotFound::TypeId));

        const qint32 occupied = cvd::errorCodeForTypeId(tl::TL_errorBadRequestAliasOccupied::TypeId);
        QCOMPARE(
            asker.ask<Made>(group(QStringLiteral("Open watch"), QString::fromLatin1(DemoAccount::ForumAlias)),
                            [](const Made&) {}),
            occupied);
        QCOMPARE(asker.ask<Made>(group(QStringLiteral("Open watch"), QStringLiteral("openwatch")),
                                 [](const Made&) {}),
                 0);
        using Channel = tl::conversation::TLCreateChannelResponse;
        const auto newChannel = [](const QString& alias) {
            auto request = tl::Ptr<tl::conversation::TLPCreateChannel>::create();
            request->title = QStringLiteral("News");
            request->restricted = false;
            request->alias = alias;
            return request;
        };
        qint32 channel = 0;
        const auto takeChannel = [&channel](const Channel& answer) { channel = answer.channelId; };
        QCOMPARE(asker.ask<Channel>(newChannel(QStringLiteral("openwatch")), takeChannel), occupied);
        QCOMPARE(asker.ask<Channel>(newChannel(QStringLiteral("clinicnews")), takeChannel), 0);
        QVERIFY(channel != 0);
        // The new channel holds its alias, whatever the case.
        QCOMPARE(asker.ask<Channel>(newChannel(QStringLiteral("ClinicNews")), takeChannel), occupied);
        QCOMPARE(asker.ask<Channel>(newChannel(QString()), takeChannel), 0);
    }

    // An anonymous group holds what its members write, under the names they joined by: pushed to
    // every member, kept in its history and listed among the chats. Its two links go to the
    // console, and its call link leads to the group.
    void anonymousGroupsHoldMessages()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        QStringList told;
        dialogs->tellLinks(
            [&told](const QString& what, const QString& link) { told.append(what + u' ' + link); });
        Asker asker(clinic);
        using Made = tl::anonymous::TLCreateGroupAnonymousChatResponse;
        tl::Ptr<tl::anonymous::TLAnonymousChat> made;
        QCOMPARE(asker.ask<Made>(tl::Ptr<tl::anonymous::TLPCreateGroupAnonymousChat>::create(
                                     tl::Ptr<tl::anonymous::TL_inputGroupAnonymousChatPrivate>::create(
                                         QStringLiteral("Night watch"), QStringLiteral("Dana")),
                                     false),
                                 [&](const Made& answer) { made = answer.anonChat; }),
                 0);
        const auto* watch = made->asAnonymousChatGroupPrivate();
        QVERIFY(watch != nullptr);
        const QString token = watch->token.toQString();
        const QString callToken = watch->callInvitationToken.toQString();
        QVERIFY(!callToken.isEmpty() && callToken != token);
        QCOMPARE(told,
                 (QStringList{
                     QStringLiteral("invitation link of \"Night watch\" corvani:///org/3/joinchat/") + token,
                     QStringLiteral("call link of \"Night watch\" corvani:///org/3/calls/") + callToken}));
        clinic->model()->addAnonymousChat(made);
        const cvd::base::PeerId peer(cvd::base::PeerId::AnonymousChat, watch->id.value);
        cvd::base::History* history = loadedHistory(clinic, peer);
        QVERIFY(history != nullptr);

        QVERIFY(dialogs->joinAnonymousGroup(dialogs->anonymousGroupOfCallToken(callToken),
                                            DemoAccount::ColleagueId, QStringLiteral("Grace")));
        QVERIFY(clinic->controller()->sendMessage(peer, QStringLiteral("Who takes the night?"), {}, {}));
        // Taken by the server: its copy came back under the id the server gave it.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto* last = history->lastMessage();
                return last != nullptr && last->text() == QStringLiteral("Who takes the night?") &&
                       !last->isLocal();
            },
            WaitMs));
        QVERIFY(dialogs->postAnonymous(watch->id.value, DemoAccount::ColleagueId, QStringLiteral("I do.")) !=
                0);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return history->lastMessage() != nullptr &&
                       history->lastMessage()->text() == QStringLiteral("I do.");
            },
            WaitMs));
        QCOMPARE(history->lastMessage()->sender()->displayName(), QStringLiteral("Grace"));
        // An outsider writes nothing there.
        QCOMPARE(dialogs->postAnonymous(watch->id.value, DemoAccount::NurseId, QStringLiteral("Hello")), 0);

        // The history as the server keeps it: creation, join and both messages, newest first.
        auto input = tl::Ptr<tl::TL_inputPeerAnonymousChat>::create();
        input->anonChatId = watch->id.value;
        QStringList texts;
        QStringList senders;
        QCOMPARE(asker.ask<tl::messages::TLMessages>(
                     tl::Ptr<tl::messages::TLPGetHistory>::create(input, 0, 20),
                     [&](const tl::messages::TLMessages& answer) {
                         const auto& page = static_cast<const tl::messages::TL_messages&>(answer);
                         for (const auto& message : page.messages) {
                             const auto* written = message->asMessage();
                             texts.append(written != nullptr
                                              ? written->message->asRichText()->text.toQString()
                                              : QStringLiteral("-"));
                         }
                         for (const auto& user : page.mentionedUserEntities->anonUsers) {
                             if (const auto* other = user->asAnonymousUser()) {
                                 senders.append(other->name.toQString());
                             }
                         }
                     }),
                 0);
        QCOMPARE(texts, (QStringList{QStringLiteral("I do."), QStringLiteral("Who takes the night?"),
                                     QStringLiteral("-"), QStringLiteral("-")}));
        QCOMPARE(senders, QStringList{QStringLiteral("Grace")});

        // The anonymous chats' list holds it with its newest message; the regular one does not.
        const auto listed = [&](const tl::Ptr<tl::conversation::TLConversationsFilter>& filter) {
            auto request = tl::Ptr<tl::conversation::TLPGetConversations>::create();
            request->limit = 50;
            request->filters.append(filter);
            QList<qint64> ids;
            asker.ask<tl::conversation::TLConversations>(
                request, [&ids](const tl::conversation::TLConversations& answer) {
                    for (const auto& chat : static_cast<const tl::conversation::TL_conversations&>(answer)
                                                .mentionedUserEntities->anonChats) {
                        ids.append(chat->id.value);
                    }
                });
            return ids;
        };
        QCOMPARE(listed(tl::Ptr<tl::conversation::TL_conversationsFilterAnonymousChats>::create()),
                 QList<qint64>{watch->id.value});
        QVERIFY(listed(tl::Ptr<tl::conversation::TL_conversationsFilterRegularChats>::create()).isEmpty());

        // The call link names the group.
        using CallInfo = tl::conversation::TLConferenceCallInvitationTokenInfo;
        qint64 named = 0;
        QCOMPARE(asker.ask<CallInfo>(
                     tl::Ptr<tl::conversation::TLPGetConferenceCallInvitationTokenInfo>::create(callToken),
                     [&named](const CallInfo& answer) {
                         const auto& info =
                             static_cast<const tl::conversation::TL_conferenceCallInvitationTokenInfo&>(
                                 answer);
                         if (const auto* group = info.peer->asConferencePeerAnonymousChat()) {
                             named = group->anonChatId.value;
                         }
                     }),
                 0);
        QCOMPARE(named, watch->id.value);
    }

    // A community invites an account there again while its invitation waits, or anew; an account
    // registered there, an unknown one and an unknown community are not invited.
    void invitesToCommunities()
    {
        DemoBackEnd backEnd(m_platform);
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
        QVERIFY(demo.invite(QStringLiteral("15550101"), 4));
        QVERIFY(demo.invite(QStringLiteral("15550101"), 9));
        QCOMPARE(invitedTo(DemoAccount::ColleagueId), (QList<qint32>{4, 9}));
        QVERIFY(!demo.invite(QStringLiteral("15550101"), DemoAccount::ClinicId));
        QVERIFY(!demo.invite(QStringLiteral("15550101"), 12345));
        QVERIFY(!demo.invite(QStringLiteral("15559999"), 4));
        QVERIFY(invitedTo(DemoAccount::AccountId).isEmpty());
    }

    // A call of the clinic that ends is listed by each side in its own direction: the colleague's
    // unanswered call reaches the demo user's program in its user stream as a missed incoming one.
    void theClinicsEndedCallIsListed()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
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
        }
    }

    // The clinic's team chat: it comes with the conversations and its newest message, what the
    // user writes there reaches the other members, and a conference begun in it by another member
    // announces itself to the user's program with its service message until its end takes it back.
    void theTeamChatCarriesMessagesAndConferences()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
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
            auto creator = tl::Ptr<conference::TL_conferenceParticipantId>::create();
            creator->userId = DemoAccount::ColleagueId;
            auto created = tl::Ptr<tl::TL_messageActionConferenceCallCreated>::create();
            created->callId = 77;
            created->createdBy = creator;
            auto open = tl::Ptr<conference::TL_conferenceCallTypeDemocracy>::create();
            open->videoAllowed = true;
            created->type = open;
            created->isStartedBySystem = false;
            created->service = tl::Ptr<conference::TL_conferenceCallServiceJanus>::create();
            dialogs->post(DemoAccount::TeamChatId, DemoAccount::ColleagueId, created);
            QVERIFY(
                QTest::qWaitFor([&] { return clinic->model()->conferenceCall(team) != nullptr; }, WaitMs));
            QCOMPARE(clinic->model()->conferenceCall(team)->callId(), qint64(77));
            QVERIFY(session.host.events.contains(
                QStringLiteral("showConferenceInvitation %1:%2 1").arg(team.kind).arg(team.id)));

            auto finished = tl::Ptr<tl::TL_messageActionConferenceCallFinished>::create();
            finished->callId = 77;
            finished->duration = 60;
            dialogs->post(DemoAccount::TeamChatId, DemoAccount::ColleagueId, finished);
            QVERIFY(
                QTest::qWaitFor([&] { return clinic->model()->conferenceCall(team) == nullptr; }, WaitMs));
        }
    }

    // The running conferences of the chats the asker is in are listed, and a reload of the list
    // keeps the one the program knows; a conference of a chat without the asker is not listed.
    void runningConferencesAreListedToTheirMembers()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        std::unique_ptr<cvd::devserver::ConferenceService> conferences;
        const QString failure = holdConferences(backEnd, conferences);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId team = chatPeer(true);
            QVERIFY(loadedHistory(clinic, team) != nullptr);

            namespace conference = tl::calls::conference;
            const qint32 others = backEnd.demo.dialogs()->createGroupChat(
                QStringLiteral("Night shift"), {DemoAccount::ColleagueId, DemoAccount::NurseId});
            QList<qint64> started;
            for (const auto& [creator, chatId] :
                 {std::pair{DemoAccount::ColleagueId, DemoAccount::TeamChatId},
                  std::pair{DemoAccount::NurseId, others}}) {
                conference::TLPCreateConferenceCall request;
                request.peer = inputChat(chatId);
                auto open = tl::Ptr<conference::TL_inputConferenceCallParametersDemocracy>::create();
                open->videoAllowed = true;
                request.parameters = open;
                QVERIFY(conferences->create(creator, request).object);
                started.append(conferences->conferenceOf(chatId));
            }
            QVERIFY(
                QTest::qWaitFor([&] { return clinic->model()->conferenceCall(team) != nullptr; }, WaitMs));

            Asker asker(clinic);
            QList<qint64> listed;
            QCOMPARE(
                asker.ask<conference::TLGetConferenceCallsResponse>(
                    tl::Ptr<conference::TLPGetConferenceCalls>::create(),
                    [&listed](const conference::TLGetConferenceCallsResponse& answer) {
                        for (const auto& call :
                             static_cast<const conference::TL_getConferenceCallsResponse&>(answer).calls) {
                            listed.append(call->asConferenceCall()->callId.value);
                        }
                    }),
                0);
            QCOMPARE(listed, QList<qint64>{started.first()});

            bool reloaded = false;
            clinic->callsController()->loadConferenceCalls([&reloaded] { reloaded = true; });
            QVERIFY(QTest::qWaitFor([&] { return reloaded; }, WaitMs));
            QVERIFY(clinic->model()->conferenceCall(team) != nullptr);
            QCOMPARE(clinic->model()->conferenceCall(team)->callId(), started.first());
        }
    }

    // An anonymous group's conference is its members' alone, who know each other there by their
    // anonymous users, each one itself as its own; while it runs the group's call link names it and
    // the members' list of running conferences holds it.
    void anAnonymousGroupHoldsAConference()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        std::unique_ptr<cvd::devserver::ConferenceService> conferences;
        const QString failure = holdConferences(backEnd, conferences);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        Asker asker(clinic);
        using Made = tl::anonymous::TLCreateGroupAnonymousChatResponse;
        tl::Ptr<tl::anonymous::TLAnonymousChat> made;
        QCOMPARE(asker.ask<Made>(tl::Ptr<tl::anonymous::TLPCreateGroupAnonymousChat>::create(
                                     tl::Ptr<tl::anonymous::TL_inputGroupAnonymousChatPrivate>::create(
                                         QStringLiteral("Night round"), QStringLiteral("Dana")),
                                     false),
                                 [&](const Made& answer) { made = answer.anonChat; }),
                 0);
        clinic->model()->addAnonymousChat(made);
        const qint64 group = made->id.value;
        const cvd::base::PeerId peer(cvd::base::PeerId::AnonymousChat, group);
        QVERIFY(loadedHistory(clinic, peer) != nullptr);
        QVERIFY(dialogs->joinAnonymousGroup(group, DemoAccount::ColleagueId, QStringLiteral("Grace")));
        const qint64 self = dialogs->anonymousUserOf(group, DemoAccount::AccountId);
        const qint64 colleague = dialogs->anonymousUserOf(group, DemoAccount::ColleagueId);
        QVERIFY(self != 0 && colleague != 0 && self != colleague);

        namespace conference = tl::calls::conference;
        auto where = tl::Ptr<conference::TL_inputConferencePeerAnonymousChat>::create();
        where->anonChatId = group;
        const auto start = [&](qint32 account) {
            conference::TLPCreateConferenceCall request;
            request.peer = where;
            auto open = tl::Ptr<conference::TL_inputConferenceCallParametersDemocracy>::create();
            open->videoAllowed = true;
            request.parameters = open;
            return conferences->create(account, request).kind;
        };
        const auto joinAs = [&](qint32 account, qint64 callId) {
            conference::TLPJoinConferenceCall request;
            request.peer = where;
            auto parameters = tl::Ptr<conference::TL_inputJoinConferenceCallParametersJanus>::create();
            parameters->callId = callId;
            parameters->offerAudio = tl::Ptr<conference::TL_inputOfferEmpty>::create();
            request.parameters = parameters;
            return conferences->join(account, request).kind;
        };
        // An outsider starts nothing there.
        QCOMPARE(start(DemoAccount::NurseId), cvd::devserver::DevServer::Reply::Error);
        QVERIFY(conferences->conferences().isEmpty());
        QCOMPARE(start(DemoAccount::ColleagueId), cvd::devserver::DevServer::Reply::Result);
        const qint64 callId = conferences->conferenceIn(cvd::devserver::ConferencePeer::anonymous(group));
        QVERIFY(callId != 0);
        // The group's history tells the members, who see its creator by the anonymous user alone.
        QTRY_VERIFY_WITH_TIMEOUT(clinic->model()->conferenceCall(peer) != nullptr, WaitMs);
        QCOMPARE(clinic->model()->conferenceCall(peer)->callId(), callId);
        QCOMPARE(clinic->model()->conferenceCall(peer)->creatorId(),
                 cvd::base::CallParticipantId(cvd::base::CallParticipantId::Anonymous, colleague));

        using CallInfo = tl::conversation::TLConferenceCallInvitationTokenInfo;
        qint64 linked = 0;
        QCOMPARE(asker.ask<CallInfo>(
                     tl::Ptr<tl::conversation::TLPGetConferenceCallInvitationTokenInfo>::create(
                         made->asAnonymousChatGroupPrivate()->callInvitationToken),
                     [&linked](const CallInfo& answer) {
                         const auto& info =
                             static_cast<const tl::conversation::TL_conferenceCallInvitationTokenInfo&>(
                                 answer);
                         if (const auto* running = info.callInfo->asConferenceCallInfo()) {
                             linked = running->callId.value;
                         }
                     }),
                 0);
        QCOMPARE(linked, callId);
        QList<qint64> listed;
        QCOMPARE(asker.ask<conference::TLGetConferenceCallsResponse>(
                     tl::Ptr<conference::TLPGetConferenceCalls>::create(),
                     [&listed](const conference::TLGetConferenceCallsResponse& answer) {
                         for (const auto& call :
                              static_cast<const conference::TL_getConferenceCallsResponse&>(answer).calls) {
                             listed.append(call->asConferenceCall()->callId.value);
                         }
                     }),
                 0);
        QCOMPARE(listed, QList<qint64>{callId});

        QCOMPARE(joinAs(DemoAccount::NurseId, callId), cvd::devserver::DevServer::Reply::Error);
        QCOMPARE(joinAs(DemoAccount::AccountId, callId), cvd::devserver::DevServer::Reply::Result);
        QCOMPARE(joinAs(DemoAccount::ColleagueId, callId), cvd::devserver::DevServer::Reply::Result);
        QCOMPARE(conferences->participants(callId),
                 (QList<qint32>{DemoAccount::AccountId, DemoAccount::ColleagueId}));
        const auto participants = [&] {
            const cvd::base::ConferenceCall* call = clinic->model()->conferenceCall(peer);
            return call != nullptr ? call->participants().keys() : QList<cvd::base::CallParticipantId>();
        };
        const QList<cvd::base::CallParticipantId> expected{
            {cvd::base::CallParticipantId::Anonymous, colleague},
            {cvd::base::CallParticipantId::AnonymousSelf, self}};
        clinic->callsController()->loadConferenceCallFullInfo(*clinic->model()->conferenceCall(peer));
        QTRY_COMPARE_WITH_TIMEOUT(participants(), expected, WaitMs);
        QVERIFY(clinic->model()->conferenceCall(peer)->selfParticipant() != nullptr);

        // Once both left, the demo user starts one: its full information names the demo user's
        // program as the one who started it.
        for (const qint32 account : {DemoAccount::AccountId, DemoAccount::ColleagueId}) {
            conference::TLPDropCall drop;
            drop.peer = where;
            drop.callId = callId;
            drop.reason = tl::Ptr<conference::TL_conferenceCallDropReasonFinished>::create();
            QCOMPARE(conferences->drop(account, drop).kind, cvd::devserver::DevServer::Reply::Result);
        }
        QCOMPARE(start(DemoAccount::AccountId), cvd::devserver::DevServer::Reply::Result);
        const qint64 own = conferences->conferenceIn(cvd::devserver::ConferencePeer::anonymous(group));
        QTRY_VERIFY_WITH_TIMEOUT(clinic->model()->conferenceCall(peer) != nullptr &&
                                     clinic->model()->conferenceCall(peer)->callId() == own,
                                 WaitMs);
        QCOMPARE(joinAs(DemoAccount::AccountId, own), cvd::devserver::DevServer::Reply::Result);
        clinic->callsController()->loadConferenceCallFullInfo(*clinic->model()->conferenceCall(peer));
        QTRY_VERIFY_WITH_TIMEOUT(clinic->model()->conferenceCall(peer)->selfParticipant() != nullptr, WaitMs);
        QVERIFY(clinic->model()->conferenceCall(peer)->isCreatedBySelf());
    }

    // A meeting its scheduler starts reaches the invitee who accepted it: the meeting's chat, then
    // its conference, which rings; nobody else may start it.
    void aStartedMeetingReachesItsInvitees()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        std::unique_ptr<cvd::devserver::ConferenceService> conferences;
        const QString failure = holdConferences(backEnd, conferences);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            QVERIFY(loadedHistory(clinic, chatPeer(true)) != nullptr);

            namespace meeting = tl::calls::scheduled::meeting;
            meeting::TLPScheduleMeeting request;
            auto start = tl::Ptr<tl::TL_realDateTime>::create();
            start->timestamp = QDateTime::currentSecsSinceEpoch() + 3600;
            request.start = start;
            request.title = QStringLiteral("R&D #1");
            auto invitee = tl::Ptr<meeting::TL_inputScheduledMeetingParticipant>::create();
            invitee->userId = DemoAccount::AccountId;
            invitee->role = tl::Ptr<tl::TL_inputRoleRegular>::create();
            request.participants.append(invitee);
            auto open = tl::Ptr<tl::calls::conference::TL_inputConferenceCallParametersDemocracy>::create();
            open->videoAllowed = true;
            request.parameters = open;
            request.allowNonRegistered = false;
            cvd::devserver::ScheduledMeetingStore* store = backEnd.demo.meetings();
            QVERIFY(store->schedule(DemoAccount::ColleagueId, request).object);
            const qint64 id = lastActionId(store->actions());
            QVERIFY(QTest::qWaitFor([&] { return clinic->model()->scheduledMeeting(quint64(id)) != nullptr; },
                                    WaitMs));
            cvd::base::meetings::ScheduledMeeting* held = clinic->model()->scheduledMeeting(quint64(id));
            QVERIFY(held->isPendingRequest());

            // The invitee's start is refused.
            Asker asker(clinic);
            QCOMPARE(asker.ask<tl::CVLVoid>(tl::Ptr<meeting::TLPStartScheduledMeeting>::create(id),
                                            [](const tl::CVLVoid&) {}),
                     cvd::errorCodeForTypeId(tl::TL_errorNotFoundMeeting::TypeId));
            QVERIFY(conferences->conferences().isEmpty());

            clinic->callsController()->acceptMeeting(held);
            QVERIFY(QTest::qWaitFor(
                [&] { return store->actions().last() == QStringLiteral("accept %1").arg(id); }, WaitMs));
            // The invitee's program learns the meeting is among its upcoming ones.
            QVERIFY(QTest::qWaitFor([&] { return !held->isPendingRequest(); }, WaitMs));
            QVERIFY(store->start(DemoAccount::ColleagueId, id).object);
            QVERIFY(QTest::qWaitFor([&] { return held->chat() != nullptr; }, WaitMs));
            const cvd::base::PeerId chat = held->chat()->peerId();
            QCOMPARE(held->chat()->displayName(), QStringLiteral("R&D #1"));
            QVERIFY(
                QTest::qWaitFor([&] { return clinic->model()->conferenceCall(chat) != nullptr; }, WaitMs));
            QCOMPARE(clinic->model()->conferenceCall(chat)->callId(),
                     conferences->conferenceOf(qint32(chat.id)));
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return session.host.events.contains(
                        QStringLiteral("showConferenceInvitation %1:%2 1").arg(chat.kind).arg(chat.id));
                },
                WaitMs));
            QCOMPARE(backEnd.demo.dialogs()->membersOf(qint32(chat.id)),
                     (QList<qint32>{DemoAccount::ColleagueId, DemoAccount::AccountId}));
        }
    }

    // A guest without an account opens the link of a meeting open to guests: the back end gives the
    // key a temporary account with the right to join that meeting alone, and the guest waits in the
    // meeting's waiting room until its scheduler starts it, gives a name and joins its conference.
    // The link of a meeting closed to guests signs nobody in, and the guest's right opens no other.
    void aGuestJoinsAMeetingByItsLink()
    {
        DemoBackEnd backEnd(m_platform, DemoAccount::NoAutomaticSignIn);
        QVERIFY(backEnd.start());
        std::unique_ptr<cvd::devserver::ConferenceService> conferences;
        const QString failure = holdConferences(backEnd, conferences);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        namespace meeting = tl::calls::scheduled::meeting;
        namespace conference = tl::calls::conference;
        cvd::devserver::ScheduledMeetingStore* store = backEnd.demo.meetings();
        const auto schedule = [store](const QString& title, bool guests) {
            meeting::TLPScheduleMeeting request;
            auto start = tl::Ptr<tl::TL_realDateTime>::create();
            start->timestamp = QDateTime::currentSecsSinceEpoch() + 3600;
            request.start = start;
            request.title = title;
            auto open = tl::Ptr<conference::TL_inputConferenceCallParametersDemocracy>::create();
            open->videoAllowed = true;
            request.parameters = open;
            request.allowNonRegistered = guests;
            return store->schedule(DemoAccount::ColleagueId, request).object ? lastActionId(store->actions())
                                                                             : 0;
        };
        const qint64 open = schedule(QStringLiteral("R&D #1"), true);
        const qint64 closed = schedule(QStringLiteral("Staff only"), false);
        QVERIFY(open != 0 && closed != 0);
        const auto tokenOf = [](qint64 id) { return QStringLiteral("token-%1-0").arg(id); };
        const auto linkOf = [&tokenOf](qint64 id) {
            return cvd::parseAppLink(QStringLiteral("corvani:///org/%1/joinmeeting/%2")
                                         .arg(DemoAccount::ClinicId)
                                         .arg(tokenOf(id)));
        };
        {
            ClinicSession session(backEnd, ClinicSession::SignedOut);
            QVERIFY(session.started);
            cvd::AppLinksListener::openLink(linkOf(closed));
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return session.host.messages.contains(
                        QStringLiteral("message Please login or register to join meeting|"));
                },
                WaitMs));
            QVERIFY(session.accounts.account()->isEmpty());
            QVERIFY(session.manager.findContext(DemoAccount::ClinicId) == nullptr);

            cvd::AppLinksListener::openLink(linkOf(open));
            QVERIFY(QTest::qWaitFor(
                [&] { return session.host.events.contains(QStringLiteral("showWaitingRoom R&D #1")); },
                WaitMs));
            const cvd::base::TempAccount* guest = session.accounts.account()->asTemporary();
            QVERIFY(guest != nullptr);
            QVERIFY(guest->id() >= cvd::devserver::GuestBook::FirstGuestId);
            QVERIFY(guest->permissionSet(DemoAccount::ClinicId)->allowsMeeting(quint64(open)));
            QVERIFY(!guest->permissionSet(DemoAccount::ClinicId)->allowsMeeting(quint64(closed)));
            cvd::base::Context* temporary = session.manager.findContext(DemoAccount::ClinicId);
            QVERIFY(temporary != nullptr && temporary->isTemporary());
            // The guest's key is signed in to no account.
            const QList<quint64> keys = backEnd.server.keys().keys();
            QCOMPARE(keys.size(), 1);
            QCOMPARE(backEnd.demo.accounts()->accountOfKey(keys.first()), 0);
            QCOMPARE(backEnd.demo.guests()->guestOfKey(keys.first()), guest->id());

            QVERIFY(store->start(DemoAccount::ColleagueId, open).object);
            QVERIFY(QTest::qWaitFor(
                [&] { return session.host.events.contains(QStringLiteral("askGuestName")); }, WaitMs));
            qint32 chatId = 0;
            store->meetingOfToken(tokenOf(open), &chatId);
            const qint64 callId = conferences->conferenceOf(chatId);
            QVERIFY(callId != 0);
            session.host.guestNameEntered(QStringLiteral("Visitor"));
            QVERIFY(session.host.events.contains(QStringLiteral("showCallScreen %1").arg(chatId)));
            QCOMPARE(temporary->model()
                         ->conferenceCall(cvd::base::PeerId(cvd::base::PeerId::Chat, chatId))
                         ->callId(),
                     callId);

            const auto join = [&](const QString& token) {
                auto parameters = tl::Ptr<conference::TL_inputJoinConferenceCallParametersJanus>::create();
                parameters->callId = callId;
                parameters->audioMuted = true;
                parameters->videoMuted = true;
                parameters->screenMuted = true;
                parameters->offerAudio = tl::Ptr<conference::TL_inputOfferEmpty>::create();
                auto request = tl::Ptr<meeting::TLPJoinMeetingCallByToken>::create();
                request->token = token;
                request->name = QStringLiteral("Visitor");
                request->parameters = parameters;
                Asker asker(temporary);
                return asker.ask<tl::CVLVoid>(request, [](const tl::CVLVoid&) {});
            };
            QCOMPARE(join(tokenOf(closed)), cvd::errorCodeForTypeId(tl::TL_errorForbidden::TypeId));
            QCOMPARE(join(QStringLiteral("token-1-0")),
                     cvd::errorCodeForTypeId(tl::TL_errorNotFoundMeeting::TypeId));
            // The meeting's scheduler is there before the guest.
            const auto joinAs = [&](qint32 account) {
                auto parameters = tl::Ptr<conference::TL_inputJoinConferenceCallParametersJanus>::create();
                parameters->callId = callId;
                parameters->offerAudio = tl::Ptr<conference::TL_inputOfferEmpty>::create();
                return conferences->joinChat(account, chatId, parameters).object != nullptr;
            };
            QVERIFY(joinAs(DemoAccount::ColleagueId));
            QCOMPARE(join(tokenOf(open)), 0);
            QVERIFY(
                conferences->events().contains(QStringLiteral("join %1 %2").arg(callId).arg(guest->id())));
            QCOMPARE(backEnd.demo.guests()->guest(guest->id())->name, QStringLiteral("Visitor"));

            // The guest learns who was there from the conference's full information, and who comes
            // after from the news of the coming: nobody shows as an unknown user.
            cvd::base::ContextModel* seen = temporary->model();
            const auto named = [seen](qint32 account) {
                const cvd::base::CVUser* user = seen->user(account);
                return user != nullptr ? user->displayName() : QString();
            };
            temporary->callsController()->loadConferenceCallFullInfo(
                *seen->conferenceCall(cvd::base::PeerId(cvd::base::PeerId::Chat, chatId)));
            QTRY_COMPARE_WITH_TIMEOUT(named(DemoAccount::ColleagueId), QStringLiteral("Grace Hill"), WaitMs);
            QVERIFY(joinAs(DemoAccount::AccountId));
            QTRY_COMPARE_WITH_TIMEOUT(named(DemoAccount::AccountId), QStringLiteral("Demo User"), WaitMs);
        }
    }

    // A call the colleague schedules with the demo user is accepted or declined from the
    // program, one the demo user schedules is cancelled from it; the program follows the answer,
    // and an answer to one's own request is refused.
    void scheduledCallsAreAnsweredAndCancelled_data()
    {
        QTest::addColumn<qint32>("scheduler");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("done");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("closed");
        QTest::newRow("accepted") << DemoAccount::ColleagueId << "accept"
                                  << "accept" << false << false;
        QTest::newRow("declined") << DemoAccount::ColleagueId << "decline"
                                  << "decline" << false << true;
        QTest::newRow("cancelled") << DemoAccount::AccountId << "cancel"
                                   << "cancel" << false << true;
        QTest::newRow("own request answered") << DemoAccount::AccountId << "accept"
                                              << "" << false << false;
    }

    void scheduledCallsAreAnsweredAndCancelled()
    {
        QFETCH(qint32, scheduler);
        QFETCH(QString, action);
        QFETCH(QString, done);
        QFETCH(bool, pending);
        QFETCH(bool, closed);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            QVERIFY(loadedHistory(clinic, chatPeer(false)) != nullptr);

            tl::calls::scheduled::TLPScheduleCall request;
            auto other = tl::Ptr<tl::TL_inputPeerUser>::create();
            other->userId =
                scheduler == DemoAccount::AccountId ? DemoAccount::ColleagueId : DemoAccount::AccountId;
            request.peer = other;
            auto start = tl::Ptr<tl::TL_realDateTime>::create();
            start->timestamp = QDateTime::currentSecsSinceEpoch() + 3600;
            request.start = start;
            request.title = QStringLiteral("Follow-up");
            cvd::devserver::ScheduledCallStore* store = backEnd.demo.scheduledCalls();
            QVERIFY(store->schedule(scheduler, request).object);
            const qint64 id = lastActionId(store->actions());
            const cvd::base::ScheduledCallKey key{cvd::base::PeerId::User, DemoAccount::ColleagueId,
                                                  quint64(id)};
            QVERIFY(QTest::qWaitFor([&] { return clinic->model()->scheduledCall(key) != nullptr; }, WaitMs));
            cvd::base::meetings::ScheduledCall* call = clinic->model()->scheduledCall(key);
            QCOMPARE(call->isPendingRequest(), scheduler != DemoAccount::AccountId);

            cvd::calls::CallsController* controller = clinic->callsController();
            const qsizetype before = store->actions().size();
            if (done.isEmpty()) {
                Asker asker(clinic);
                QCOMPARE(asker.ask<tl::CVLVoid>(
                             tl::Ptr<tl::calls::scheduled::TLPAcceptScheduledCallRequest>::create(
                                 id, call->peer()->tlPeer()),
                             [](const tl::CVLVoid&) {}),
                         cvd::errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
                QCOMPARE(store->actions().size(), before);
            } else {
                if (action == "accept") {
                    controller->acceptScheduledCallRequest(call);
                } else if (action == "decline") {
                    controller->declineScheduledCallRequest(call);
                } else {
                    controller->cancelScheduledCall(call);
                }
                QVERIFY(QTest::qWaitFor(
                    [&] { return store->actions().last() == QStringLiteral("%1 %2").arg(done).arg(id); },
                    WaitMs));
                QVERIFY(QTest::qWaitFor(
                    [&] { return call->isClosed() == closed && call->isPendingRequest() == pending; },
                    WaitMs));
            }
            QCOMPARE(call->isPendingRequest(), pending);
        }
    }

    // What the user sends with media reaches the other side with it, in its update stream and in
    // what its history pages return, and the user's own message is confirmed: a GIF of the search
    // service, a photo, a document, a voice message, photos one after the other and a gallery.
    void sentMediaReachesTheOtherSide_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("team");
        QTest::addColumn<int>("messages");
        QTest::newRow("a GIF to the colleague") << "gif" << false << 1;
        QTest::newRow("a GIF in the team chat") << "gif" << true << 1;
        QTest::newRow("a photo to the colleague") << "photo" << false << 1;
        QTest::newRow("a photo in the team chat") << "photo" << true << 1;
        QTest::newRow("a document to the colleague") << "document" << false << 1;
        QTest::newRow("a voice message in the team chat") << "voice" << true << 1;
        QTest::newRow("two photos one after the other") << "photos" << false << 2;
        QTest::newRow("two photos in one gallery") << "gallery" << true << 1;
    }

    void sentMediaReachesTheOtherSide()
    {
        QFETCH(QString, kind);
        QFETCH(bool, team);
        QFETCH(int, messages);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::devserver::DemoGifs gifs(&backEnd.fixtures);
        QVERIFY(gifs.start());
        backEnd.demo.sentMedia()->setGifs(gifs.catalogue());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        cvd::net::FilesLoader::install();
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId peer = chatPeer(team);
            cvd::base::History* history = loadedHistory(clinic, peer);
            QVERIFY(history != nullptr);
            cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
            const qint32 other = team ? DemoAccount::NurseId : DemoAccount::ColleagueId;
            const auto seenBy = [&](qint32 account) {
                return (team ? dialogs->newestIn(DemoAccount::TeamChatId, account)
                             : dialogs->newestFor(account, DemoAccount::AccountId))
                    .dynamicCast<tl::TL_message>();
            };
            const qint32 before = history->lastMessage()->id();
            const qint32 seqBefore = dialogs->seq(other);

            QByteArray bytes;
            QList<QImage> pictures;
            const auto picture = [&](const QString& name, QSize size) {
                const QString path = writePicture(dir, name, size);
                pictures.append(QImage(path));
                return preparedFile(path);
            };
            if (kind == "gif") {
                const tl::Ptr<tl::gif::TL_foundGif> found = gifs.catalogue()->find("demo1", false);
                QVERIFY(found);
                cvd::base::CVGiphyMedia gif(*found, false, nullptr, clinic->model());
                QVERIFY(clinic->controller()->sendMessage(peer, QString(), gif.toTLMessageMedia(),
                                                          gif.toTLInputMedia()));
            } else if (kind == "photo") {
                const QSharedPointer<cvd::net::FileReader> file = picture("scan.png", QSize(64, 48));
                QVERIFY(file && file->kind() == cvd::net::FileReader::Photo);
                clinic->sendUpload(peer, file);
            } else if (kind == "document") {
                bytes = QByteArray("Minutes of the Monday meeting.\n").repeated(40);
                QFile notes(dir.filePath("notes.txt"));
                QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write(bytes) == bytes.size());
                notes.close();
                const QSharedPointer<cvd::net::FileReader> file = preparedFile(notes.fileName());
                QVERIFY(file && file->kind() == cvd::net::FileReader::Document);
                clinic->sendUpload(peer, file);
            } else if (kind == "voice") {
                bytes = QByteArray("OggS recorded voice").repeated(30);
                auto file = QSharedPointer<cvd::net::FileReader>::create(QString());
                QVERIFY(file->initializeVoice(bytes, 2999));
                clinic->sendUpload(peer, file);
            } else {
                const QList<QSharedPointer<cvd::net::FileReader>> files{picture("one.png", QSize(40, 30)),
                                                                        picture("two.png", QSize(30, 40))};
                QVERIFY(files[0] && files[1]);
                if (kind == "photos") {
                    clinic->sendUploads(peer, files);
                } else {
                    clinic->sendPhotoGalleries(peer, files);
                }
            }
            const qint32 last = before + messages;
            QVERIFY(QTest::qWaitFor([&] { return seenBy(other) && seenBy(other)->id == last; }, WaitMs));
            // The sender's messages are confirmed under their ids, nothing stays pending.
            QVERIFY(QTest::qWaitFor(
                [&] { return history->lastMessage()->id() == last && !history->lastMessage()->isLocal(); },
                WaitMs));
            for (qint32 id = before + 1; id <= last; ++id) {
                const cvd::base::HistoryMessage* own = clinic->model()->message({peer, id});
                QVERIFY(own != nullptr && own->isOut() && !own->isFailed());
                QVERIFY(kind == "gallery" ? own->galleryPhotos().size() == 2 : own->media() != nullptr);
            }
            QCOMPARE(dialogs->seq(other), seqBefore + messages);
            if (team) {
                QCOMPARE(seenBy(DemoAccount::ColleagueId)->id.value, last);
            }

            const tl::Ptr<tl::TL_message> seen = seenBy(other);
            QVERIFY(!seen->isOutgoing);
            if (kind == "gif") {
                const auto* gif = seen->media->asMessageMediaGiphy();
                QVERIFY(gif != nullptr);
                QCOMPARE(gif->id.toQString(), QStringLiteral("demo1"));
                QCOMPARE(gif->sizes.size(), 1);
                const auto* size = gif->sizes.first()->asGiphyResourceSize();
                QCOMPARE(size->url.toQString(),
                         gifs.catalogue()->find("demo1", false)->sizes.first()->url.toQString());
                QCOMPARE(size->width.value, cvd::devserver::DemoGifs::Width);
            } else if (kind == "document" || kind == "voice") {
                qint64 id = 0;
                qint64 accessHash = 0;
                qint32 size = 0;
                if (const auto* media = seen->media->asMessageMediaDocument()) {
                    const auto* document = media->document->asDocument();
                    QCOMPARE(document->mimeType.toQString(), QStringLiteral("text/plain"));
                    const auto* name = document->attributes.first()->asDocumentAttributeFilename();
                    QVERIFY(name != nullptr);
                    QCOMPARE(name->fileName.toQString(), QStringLiteral("notes.txt"));
                    id = document->id.value;
                    accessHash = document->accessHash.value;
                    size = document->size.value;
                } else {
                    const auto* voice = seen->media->asMessageMediaAudio();
                    QVERIFY(voice != nullptr);
                    const auto* audio = voice->audio->asAudio();
                    QCOMPARE(audio->duration.value, 2);
                    QCOMPARE(audio->mimeType.toQString(), QStringLiteral("audio/ogg; codecs=opus"));
                    id = audio->id.value;
                    accessHash = audio->accessHash.value;
                    size = audio->size.value;
                }
                QCOMPARE(size, qint32(bytes.size()));
                QCOMPARE(download({DemoAccount::ClinicId, id, accessHash, 0}, size), bytes);
            } else {
                QList<tl::Ptr<tl::TLPhoto>> photos;
                if (const auto* gallery = seen->media->asMessageMediaPhotoGallery()) {
                    photos = gallery->photos;
                } else {
                    QVERIFY(seen->media->asMessageMediaPhoto() != nullptr);
                    photos.append(seen->media->asMessageMediaPhoto()->photo);
                }
                QCOMPARE(photos.size(), kind == "gallery" ? 2 : 1);
                const QImage& sent = pictures[kind == "gallery" ? 0 : pictures.size() - 1];
                const auto* photo = photos.first()->asPhoto();
                QCOMPARE(photo->sizes.size(), 2);
                const auto* small = photo->sizes[0]->asPhotoSize();
                const auto* full = photo->sizes[1]->asPhotoSize();
                QVERIFY(small != nullptr && full != nullptr);
                QCOMPARE(small->type.toQString(), QStringLiteral("s"));
                QCOMPARE(full->type.toQString(), QStringLiteral("x"));
                QCOMPARE(QSize(full->width.value, full->height.value), sent.size());
                const QImage shown =
                    QImage::fromData(download(locationOf(photo->sizes[0]), small->size.value));
                QCOMPARE(shown.size(), QSize(small->width.value, small->height.value));
                QVERIFY(shown.width() <= 90 && shown.height() <= 90);
                const QImage whole =
                    QImage::fromData(download(locationOf(photo->sizes[1]), full->size.value));
                QCOMPARE(whole.size(), sent.size());
                // A photo that loads tells the members of its context which file came.
                PhotoListener listener(clinic);
                const auto loaded = QSharedPointer<cvd::base::PhotoRemote>::create(
                    locationOf(photo->sizes[0]), small->width.value, small->height.value, small->size.value);
                loaded->load(false, QString());
                QVERIFY(QTest::qWaitFor([&] { return loaded->isLoaded(); }, WaitMs));
                QCOMPARE(listener.files, QList<quint64>{quint64(locationOf(photo->sizes[0]).fileId)});
            }
        }
    }

    // The other side reading the user's message shows in the user's program as the chat's read mark.
    // The chat's shared media come from the demo by kind: a later start finds the photos sent
    // before, without the document between them.
    void theDemosSharedMediaComeByKind()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        cvd::net::FilesLoader::install();
        const cvd::base::PeerId peer = chatPeer(false);
        qint32 before = 0;
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            cvd::base::History* history = loadedHistory(clinic, peer);
            QVERIFY(history != nullptr);
            before = history->lastMessage()->id();
            QByteArray bytes = QByteArray("Minutes of the Monday meeting.\n").repeated(40);
            QFile notes(dir.filePath("notes.txt"));
            QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write(bytes) == bytes.size());
            notes.close();
            const QList<QSharedPointer<cvd::net::FileReader>> files{
                preparedFile(writePicture(dir, "one.png", QSize(40, 30))), preparedFile(notes.fileName()),
                preparedFile(writePicture(dir, "two.png", QSize(30, 40)))};
            for (const auto& file : files) {
                QVERIFY(file);
            }
            clinic->sendUploads(peer, files);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return history->lastMessage()->id() == before + 3 && !history->lastMessage()->isLocal();
                },
                WaitMs));
        }
        ClinicSession again(backEnd);
        cvd::base::Context* clinic = again.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->peer(peer) != nullptr; }, WaitMs));
        cvd::base::History* history = clinic->model()->history(peer, true);
        QVERIFY(history != nullptr);
        clinic->historiesManager()->loadMedia(history, cvd::base::SharedMediaType::Photos);
        QVERIFY(QTest::qWaitFor([&] { return history->isMediaComplete(cvd::base::SharedMediaType::Photos); },
                                WaitMs));
        const QMap<qint32, qint32>& photos = history->mediaSlot(cvd::base::SharedMediaType::Photos);
        QVERIFY(photos.contains(before + 1));
        QVERIFY(!photos.contains(before + 2));
        QVERIFY(photos.contains(before + 3));
    }

    // The nurse's chat holds the demo's photos, seen already: shared photos for the preview and the
    // overview to page through, each a different picture that downloads whole.
    void theNursesChatHoldsTheDemosPhotos()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::net::FilesLoader::install();
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        const cvd::base::PeerId nurse(cvd::base::PeerId::User, DemoAccount::NurseId);
        cvd::base::History* history = loadedHistory(clinic, nurse);
        QVERIFY(history != nullptr);
        QCOMPARE(history->unreadCount(), 0);
        clinic->historiesManager()->loadMedia(history, cvd::base::SharedMediaType::Photos);
        QVERIFY(QTest::qWaitFor([&] { return history->isMediaComplete(cvd::base::SharedMediaType::Photos); },
                                WaitMs));
        const QList<qint32> ids = history->mediaSlot(cvd::base::SharedMediaType::Photos).keys();
        QCOMPARE(ids.size(), cvd::devserver::DemoPhotos::Count);
        QSet<QRgb> corners;
        for (const qint32 id : ids) {
            const cvd::base::HistoryMessage* message = clinic->model()->message({nurse, id});
            QVERIFY(message != nullptr && message->media() != nullptr && !message->isOut());
            const tl::Ptr<tl::TLMessageMedia> media = message->media()->toTLMessageMedia();
            QVERIFY(media && media->asMessageMediaPhoto() != nullptr);
            const auto* photo = media->asMessageMediaPhoto()->photo->asPhoto();
            QVERIFY(photo != nullptr && photo->sizes.size() == 2);
            const auto* full = photo->sizes[1]->asPhotoSize();
            QVERIFY(full != nullptr);
            const QImage whole = QImage::fromData(download(locationOf(photo->sizes[1]), full->size.value));
            QCOMPARE(whole.size(),
                     QSize(cvd::devserver::DemoPhotos::Width, cvd::devserver::DemoPhotos::Height));
            QCOMPARE(QSize(full->width.value, full->height.value), whole.size());
            corners.insert(whole.pixel(0, 0));
        }
        QCOMPARE(corners.size(), cvd::devserver::DemoPhotos::Count);
    }

    // Beside its photos the nurse's chat holds a video and two voice messages of different lengths,
    // each downloading whole.
    void theNursesChatHoldsAVideoAndVoiceMessages()
    {
        using cvd::devserver::DemoRecordings;
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::net::FilesLoader::install();
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        const cvd::base::PeerId nurse(cvd::base::PeerId::User, DemoAccount::NurseId);
        cvd::base::History* history = loadedHistory(clinic, nurse);
        QVERIFY(history != nullptr);
        QCOMPARE(history->unreadCount(), 0);
        for (const auto type :
             {cvd::base::SharedMediaType::Files, cvd::base::SharedMediaType::VoiceMessages}) {
            clinic->historiesManager()->loadMedia(history, type);
            QVERIFY(QTest::qWaitFor([&] { return history->isMediaComplete(type); }, WaitMs));
        }
        const QList<qint32> files = history->mediaSlot(cvd::base::SharedMediaType::Files).keys();
        QCOMPARE(files.size(), 1);
        const tl::Ptr<tl::TLMessageMedia> video =
            clinic->model()->message({nurse, files[0]})->media()->toTLMessageMedia();
        const auto* document = video->asMessageMediaDocument()->document->asDocument();
        QVERIFY(document != nullptr);
        QCOMPARE(document->mimeType.toQString(), QStringLiteral("video/x-msvideo"));
        const QByteArray file = download(
            {DemoAccount::ClinicId, document->id.value, document->accessHash.value, 0}, document->size.value);
        QVERIFY(file.startsWith("RIFF") && file.mid(8, 4) == "AVI ");
        // The player reads it, the right way up.
        const cvd::mmedia::VideoAttributes read = cvd::mmedia::Player::getVideoAttributes(file);
        QCOMPARE(QSize(read.width, read.height),
                 QSize(DemoRecordings::VideoWidth, DemoRecordings::VideoHeight));
        QCOMPARE(read.duration, qint64(DemoRecordings::VideoSeconds) * 1000);
        const QImage first = DemoRecordings::videoFrame(0);
        for (const QPoint at : {QPoint(2, 2), QPoint(2, DemoRecordings::VideoHeight - 3)}) {
            const QRgb seen = read.frame.pixel(at);
            const QRgb made = first.pixel(at);
            QVERIFY2(qAbs(qRed(seen) - qRed(made)) < 8 && qAbs(qGreen(seen) - qGreen(made)) < 8 &&
                         qAbs(qBlue(seen) - qBlue(made)) < 8,
                     qPrintable(QStringLiteral("%1 for %2").arg(seen, 0, 16).arg(made, 0, 16)));
        }
        // The marker square shows after the first second, and neither in the first frame nor in the
        // middle one, the still the player reads.
        QCOMPARE(DemoRecordings::videoFrame(DemoRecordings::VideoFps).pixel(10, 10),
                 DemoRecordings::MarkerColour);
        QVERIFY(DemoRecordings::videoFrame(0).pixel(10, 10) != DemoRecordings::MarkerColour);
        QVERIFY(qAbs(qGreen(read.frame.pixel(10, 10)) - qGreen(DemoRecordings::MarkerColour)) > 32);

        const QList<qint32> voices = history->mediaSlot(cvd::base::SharedMediaType::VoiceMessages).keys();
        QCOMPARE(voices.size(), 2);
        QList<qint32> seconds;
        for (const qint32 id : voices) {
            const tl::Ptr<tl::TLMessageMedia> media =
                clinic->model()->message({nurse, id})->media()->toTLMessageMedia();
            const auto* audio = media->asMessageMediaAudio()->audio->asAudio();
            QVERIFY(audio != nullptr);
            const QByteArray wave = download(
                {DemoAccount::ClinicId, audio->id.value, audio->accessHash.value, 0}, audio->size.value);
            QVERIFY(wave.startsWith("RIFF"));
            // 16 kHz, 16-bit mono after the 44-byte header.
            QCOMPARE(wave.size(), 44 + audio->duration.value * 16000 * 2);
            seconds.append(audio->duration.value);
        }
        QCOMPARE(seconds, (QList<qint32>{5, 8}));
    }

    void theOtherSidesReadMarkArrives_data()
    {
        QTest::addColumn<bool>("team");
        QTest::newRow("the colleague") << false;
        QTest::newRow("a member of the team chat") << true;
    }

    void theOtherSidesReadMarkArrives()
    {
        QFETCH(bool, team);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId peer = chatPeer(team);
            cvd::base::History* history = loadedHistory(clinic, peer);
            QVERIFY(history != nullptr);
            QVERIFY(clinic->controller()->sendMessage(peer, QStringLiteral("See you at four."), {}, {}));
            QVERIFY(QTest::qWaitFor(
                [&] { return history->lastMessage()->id() == 2 && !history->lastMessage()->isLocal(); },
                WaitMs));
            QVERIFY(history->serverReadUntil(false) < 2);

            cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
            if (team) {
                dialogs->readIn(DemoAccount::TeamChatId, DemoAccount::NurseId, 2);
            } else {
                dialogs->read(DemoAccount::ColleagueId, DemoAccount::AccountId, 2);
            }
            QVERIFY(QTest::qWaitFor([&] { return history->serverReadUntil(false) == 2; }, WaitMs));
            // The user's own incoming messages stay unread.
            QVERIFY(history->serverReadUntil(true) < 1);
            // A program started again reads the mark from the messages it loads.
            const tl::Ptr<tl::TLMessage> loaded =
                team ? dialogs->newestIn(DemoAccount::TeamChatId, DemoAccount::AccountId)
                     : dialogs->newestFor(DemoAccount::AccountId, DemoAccount::ColleagueId);
            const auto own = loaded.dynamicCast<tl::TL_message>();
            QVERIFY(own && own->isOutgoing);
            QVERIFY(!own->isUnread);
        }
    }

    // A reply is kept with the message it answers: the sender's copy is confirmed, the other side
    // gets the reference and its answer shows the quoted message; a reply to a message the chat
    // does not hold fails and reaches no one.
    void aReplyReachesTheOtherSide_data()
    {
        QTest::addColumn<bool>("team");
        QTest::addColumn<bool>("held");
        QTest::newRow("to the colleague") << false << true;
        QTest::newRow("in the team chat") << true << true;
        QTest::newRow("to a message the dialog lacks") << false << false;
        QTest::newRow("to a message the team chat lacks") << true << false;
    }

    void aReplyReachesTheOtherSide()
    {
        QFETCH(bool, team);
        QFETCH(bool, held);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId peer = chatPeer(team);
            cvd::base::History* history = loadedHistory(clinic, peer);
            QVERIFY(history != nullptr);
            cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
            const qint32 other = team ? DemoAccount::NurseId : DemoAccount::ColleagueId;
            const auto seenBy = [&](qint32 account) {
                return team ? dialogs->newestIn(DemoAccount::TeamChatId, account)
                            : dialogs->newestFor(account, DemoAccount::AccountId);
            };
            const qint32 answered = held ? history->lastMessage()->id() : 99;
            const qint32 seqBefore = dialogs->seq(other);
            const qint32 newestBefore = seenBy(other)->id.value;

            clinic->controller()->sendMessageReply(peer, answered, QStringLiteral("Noted."), {}, {});
            cvd::base::HistoryMessage* reply = history->lastMessage();
            QVERIFY(reply->isLocal() && reply->isReply());
            if (!held) {
                QVERIFY(QTest::qWaitFor([&] { return reply->isFailed(); }, WaitMs));
                QCOMPARE(dialogs->seq(other), seqBefore);
                QCOMPARE(seenBy(other)->id.value, newestBefore);
                return;
            }
            QVERIFY(QTest::qWaitFor([&] { return !reply->isLocal(); }, WaitMs));
            QVERIFY(!reply->isFailed());
            QCOMPARE(reply->id(), answered + 1);
            QCOMPARE(reply->replyTo(), answered);
            const auto seen = seenBy(other).dynamicCast<tl::TL_messageReply>();
            QVERIFY(seen && !seen->isOutgoing);
            QCOMPARE(seen->replyTo.value, answered);
            QCOMPARE(seen->message->asRichText()->text.toQString(), QStringLiteral("Noted."));

            // The other side answers the reply; the program shows the quoted message.
            if (team) {
                dialogs->post(DemoAccount::TeamChatId, other, QStringLiteral("Thanks."), 0, {}, reply->id());
            } else {
                dialogs->send(other, DemoAccount::AccountId, QStringLiteral("Thanks."), 0, {}, reply->id());
            }
            QVERIFY(QTest::qWaitFor([&] { return history->lastMessage()->id() == reply->id() + 1; }, WaitMs));
            cvd::base::HistoryMessage* answer = history->lastMessage();
            QVERIFY(answer->isReply() && !answer->isOut());
            QVERIFY(answer->replyMessage() != nullptr);
            QCOMPARE(answer->replyMessage()->text(), QStringLiteral("Noted."));
        }
    }

    // What the user does to a message it sent reaches the other side: an edit, a deletion for
    // everyone, a reaction, a forward into the team chat; hiding changes only the user's view, and
    // the user learns who read it.
    // Another's message can be neither edited nor taken back from everyone.
    void messageActionsReachTheOtherSide_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("team");
        QTest::addColumn<bool>("own");
        QTest::newRow("an edit for the colleague") << "edit" << false << true;
        QTest::newRow("an edit in the team chat") << "edit" << true << true;
        QTest::newRow("a deletion for the colleague") << "delete" << false << true;
        QTest::newRow("a deletion in the team chat") << "delete" << true << true;
        QTest::newRow("hiding from the user's own view") << "hide" << false << true;
        QTest::newRow("a reaction the colleague sees") << "react" << false << true;
        QTest::newRow("a reaction in the team chat") << "react" << true << true;
        QTest::newRow("a forward into the team chat") << "forward" << false << true;
        QTest::newRow("who read it in the team chat") << "readers" << true << true;
        QTest::newRow("an edit of the colleague's message") << "edit" << false << false;
        QTest::newRow("a deletion of a member's message") << "delete" << true << false;
    }

    void messageActionsReachTheOtherSide()
    {
        QFETCH(QString, action);
        QFETCH(bool, team);
        QFETCH(bool, own);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        RecordingBoxes boxes;
        cvd::base::ApiUi::setInstance(&boxes);
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId teamChat = chatPeer(true);
            const cvd::base::PeerId peer = chatPeer(team);
            cvd::base::History* history = loadedHistory(clinic, peer);
            QVERIFY(history != nullptr && loadedHistory(clinic, teamChat) != nullptr);
            QVERIFY(QTest::qWaitFor([&] { return history->isInDialogs(); }, WaitMs));
            cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
            const qint32 other = team ? DemoAccount::NurseId : DemoAccount::ColleagueId;
            const auto seenBy = [&](qint32 account, bool inTeam) {
                return inTeam ? dialogs->newestIn(DemoAccount::TeamChatId, account)
                              : dialogs->newestFor(account, DemoAccount::AccountId);
            };
            const auto textOf = [](const tl::Ptr<tl::TLMessage>& message) {
                const auto plain = message.dynamicCast<tl::TL_message>();
                return plain ? plain->message->asRichText()->text.toQString() : QString();
            };
            if (own) {
                QVERIFY(clinic->controller()->sendMessage(peer, QStringLiteral("Draft text."), {}, {}));
            } else if (team) {
                dialogs->post(DemoAccount::TeamChatId, other, QStringLiteral("Draft text."));
            } else {
                dialogs->send(other, DemoAccount::AccountId, QStringLiteral("Draft text."));
            }
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return !history->lastMessage()->isLocal() &&
                           history->lastMessage()->text() == "Draft text.";
                },
                WaitMs));
            cvd::base::HistoryMessage* message = history->lastMessage();
            const qint32 id = message->id();
            QCOMPARE(seenBy(other, team)->id.value, id);
            const qint32 seqBefore = dialogs->seq(other);

            if (action == "edit") {
                clinic->controller()->editMessage(peer, id, QStringLiteral("Final text."), {});
                if (!own) {
                    QVERIFY(QTest::qWaitFor([&] { return !boxes.events.isEmpty(); }, WaitMs));
                    QVERIFY(boxes.events.first().contains("wasn't changed due to a limitation"));
                    QCOMPARE(textOf(seenBy(other, team)), QStringLiteral("Draft text."));
                    QCOMPARE(message->text(), QStringLiteral("Draft text."));
                } else {
                    QVERIFY(QTest::qWaitFor([&] { return message->text() == "Final text."; }, WaitMs));
                    const auto seen = seenBy(other, team).dynamicCast<tl::TL_message>();
                    QCOMPARE(textOf(seen), QStringLiteral("Final text."));
                    QVERIFY(seen->isEdited);
                }
            } else if (action == "delete" || action == "hide") {
                clinic->historiesManager()->deleteMessages(history, {message}, action == "delete");
                if (!own) {
                    QVERIFY(QTest::qWaitFor([&] { return !boxes.events.isEmpty(); }, WaitMs));
                    QVERIFY(boxes.events.first().contains("wasn't deleted due to a limitation"));
                    QCOMPARE(seenBy(other, team)->id.value, id);
                    QVERIFY(!message->isDeleted());
                } else {
                    QVERIFY(QTest::qWaitFor([&] { return message->isDeleted(); }, WaitMs));
                    QCOMPARE(seenBy(other, team)->id.value < id, action == "delete");
                    QCOMPARE(dialogs->seq(other) > seqBefore, action == "delete");
                }
            } else if (action == "react") {
                clinic->controller()->sendReaction(peer, id, QStringLiteral("\U0001F44D"));
                QVERIFY(QTest::qWaitFor([&] { return message->reactions().size() == 1; }, WaitMs));
                QVERIFY(message->reactions().first().isChosen());
                const auto seen = seenBy(other, team).dynamicCast<tl::TL_message>();
                QCOMPARE(seen->reactions->asMessageReactions()->reactionCounters.size(), 1);
                const auto* counter =
                    seen->reactions->asMessageReactions()->reactionCounters.first()->asReactionCounter();
                QCOMPARE(counter->count.value, 1);
                QCOMPARE(counter->chosenAt->asRealDateTime()->timestamp.value, 0);
                QVERIFY(dialogs->seq(other) > seqBefore);
            } else if (action == "readers") {
                // The members whose read mark passed the message, the writer never among them.
                dialogs->readIn(DemoAccount::TeamChatId, other, id);
                QList<qint64> readers{-1};
                clinic->apiWrapper()->getMessageReadStatus(history->peer(), id,
                                                           [&](const QList<qint64>& ids) { readers = ids; });
                QVERIFY(QTest::qWaitFor([&] { return readers != QList<qint64>{-1}; }, WaitMs));
                QCOMPARE(readers, QList<qint64>{other});
            } else if (action == "forward") {
                cvd::base::History* target = clinic->model()->history(teamChat, false);
                clinic->controller()->forwardMessages(peer, teamChat, {message});
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        cvd::base::HistoryMessage* last = target->lastMessage();
                        return !last->isLocal() && last->isForwarded() && last->text() == "Draft text.";
                    },
                    WaitMs));
                const auto copy = seenBy(DemoAccount::NurseId, true).dynamicCast<tl::TL_messageForwarded>();
                QVERIFY(copy);
                QCOMPARE(copy->message->asRichText()->text.toQString(), QStringLiteral("Draft text."));
                QVERIFY(copy->originalFrom->asSenderIdUser() != nullptr);
            }
        }
        cvd::base::ApiUi::setInstance(nullptr);
    }

    // What the demo user changes reaches the others: the team chat's new title, the colleague made
    // an administrator, and while the colleague is blocked its messages stop arriving.
    void profileChangesReachTheOthers()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        QVERIFY(loadedHistory(clinic, chatPeer(true)) != nullptr);
        cvd::base::History* dialog = loadedHistory(clinic, chatPeer(false));
        QVERIFY(dialog != nullptr);
        cvd::base::CVChat* team = clinic->model()->chat(DemoAccount::TeamChatId);
        cvd::base::CVUser* colleague = clinic->model()->user(DemoAccount::ColleagueId);
        QVERIFY(team != nullptr && colleague != nullptr);
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const auto seenBy = [dialogs](qint32 account) {
            return dialogs->groupChatFor(DemoAccount::TeamChatId, account).dynamicCast<tl::TL_chatPrivate>();
        };

        int answered = 0;
        const auto taken = [&answered](bool ok) { answered += ok ? 1 : 100; };
        clinic->apiWrapper()->editConversationTitle(team, QStringLiteral("Clinic crew"), taken);
        QVERIFY(QTest::qWaitFor([&] { return team->displayName() == QLatin1String("Clinic crew"); }, WaitMs));
        QCOMPARE(seenBy(DemoAccount::NurseId)->title.toQString(), QStringLiteral("Clinic crew"));

        clinic->apiWrapper()->editConversationAdmins(team, {DemoAccount::ColleagueId}, true, taken);
        QVERIFY(QTest::qWaitFor([&] { return answered == 2; }, WaitMs));
        QVERIFY(seenBy(DemoAccount::ColleagueId)->role->asRoleAdmin() != nullptr);
        QVERIFY(seenBy(DemoAccount::NurseId)->role->asRoleRegular() != nullptr);

        clinic->apiWrapper()->block(DemoAccount::ColleagueId);
        QVERIFY(QTest::qWaitFor([&] { return colleague->isBlocked(); }, WaitMs));
        dialogs->send(DemoAccount::ColleagueId, DemoAccount::AccountId, QStringLiteral("While blocked"));
        // Not even the chat's history shows it to the one who blocked its writer.
        const auto newest = dialogs->newestFor(DemoAccount::AccountId, DemoAccount::ColleagueId)
                                .dynamicCast<tl::TL_message>();
        QVERIFY(!newest || newest->message->asRichText()->text.toQString() != QLatin1String("While blocked"));
        clinic->apiWrapper()->unblock(DemoAccount::ColleagueId);
        QVERIFY(QTest::qWaitFor([&] { return !colleague->isBlocked(); }, WaitMs));
        dialogs->send(DemoAccount::ColleagueId, DemoAccount::AccountId, QStringLiteral("Unblocked"));
        QVERIFY(QTest::qWaitFor([&] { return dialog->lastMessage()->text() == QLatin1String("Unblocked"); },
                                WaitMs));
        for (const cvd::base::HistoryItem* item : dialog->items()) {
            const auto* message = dynamic_cast<const cvd::base::HistoryMessage*>(item);
            QVERIFY(message == nullptr || message->text() != QLatin1String("While blocked"));
        }
    }

    // A channel the user makes is listed among its chats with the message that made it; what its
    // creator writes there is kept and reaches every member it adds, who finds the channel among
    // its own; a member does not write there.
    void madeChannelsHoldPosts()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->user(DemoAccount::ColleagueId) != nullptr; },
                                WaitMs));
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        std::optional<bool> created;
        clinic->apiWrapper()->createChannel(QStringLiteral("Clinic news"), QStringLiteral("What is new"),
                                            false, QStringLiteral("clinicnews"),
                                            [&created](bool ok) { created = ok; });
        QVERIFY(QTest::qWaitFor([&] { return created.has_value(); }, WaitMs));
        QVERIFY(*created);
        // The wrapper makes the new channel the current peer.
        const cvd::base::PeerId made = clinic->currentPeerId();
        QCOMPARE(made.kind, cvd::base::PeerId::Channel);
        cvd::base::History* history = loadedHistory(clinic, made);
        QVERIFY(history != nullptr);
        QVERIFY(history->isInDialogs());
        cvd::base::CVChannel* channel = clinic->model()->channel(made.id);
        QCOMPARE(channel->title(), QStringLiteral("Clinic news"));
        QVERIFY(channel->isCreator());
        const qint32 id = qint32(made.id);

        QVERIFY(clinic->controller()->sendMessage(channel->peerId(), QStringLiteral("Flu shots on Friday"),
                                                  {}, {}));
        QVERIFY(QTest::qWaitFor(
            [&] { return history->lastMessage()->text() == QStringLiteral("Flu shots on Friday"); }, WaitMs));
        cvd::base::CVUser* colleague = clinic->model()->user(DemoAccount::ColleagueId);
        clinic->apiWrapper()->addConversationUsers(channel, {DemoAccount::ColleagueId});
        QVERIFY(QTest::qWaitFor(
            [&] { return dialogs->channelMembersOf(id).contains(DemoAccount::ColleagueId); }, WaitMs));
        QVERIFY(colleague != nullptr);
        const auto listedFor = [dialogs](qint32 account) {
            auto answer = tl::Ptr<tl::conversation::TL_conversations>::create();
            answer->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
            dialogs->addChannelConversations(account, answer.get());
            return answer;
        };
        const auto listed = listedFor(DemoAccount::ColleagueId);
        QCOMPARE(listed->conversations.size(), 1);
        QCOMPARE(listed->mentionedUserEntities->channels.size(), 1);
        QVERIFY(listed->mentionedUserEntities->channels.first()->asChannel()->role->asRoleRegular() !=
                nullptr);
        QVERIFY(listedFor(DemoAccount::NurseId)->conversations.isEmpty());
        // The colleague reads the posts but does not write.
        QVERIFY(dialogs->postInChannel(id, DemoAccount::ColleagueId, QStringLiteral("Me too")) == 0);
        QVERIFY(dialogs->postInChannel(id, DemoAccount::AccountId, QStringLiteral("Bring your card")) != 0);
        QVERIFY(QTest::qWaitFor(
            [&] { return history->lastMessage()->text() == QStringLiteral("Bring your card"); }, WaitMs));
        const auto newest =
            listedFor(DemoAccount::ColleagueId)->messages.first().dynamicCast<tl::TL_message>();
        QVERIFY(newest &&
                newest->message->asRichText()->text.toQString() == QStringLiteral("Bring your card"));
        QVERIFY(newest->isUnread.value);
    }

    // Every member of a private group administers it while it is a democracy: the full info names
    // them administrators and any of them removes a member. Only the creator ends the democracy;
    // then the members are regular until the creator makes one an administrator.
    void aGroupsRightsFollowItsDemocracy()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const qint32 night = dialogs->createGroupChat(
            QStringLiteral("Night desk"),
            {DemoAccount::ColleagueId, DemoAccount::AccountId, DemoAccount::NurseId});
        QVERIFY(loadedHistory(clinic, cvd::base::PeerId(cvd::base::PeerId::Chat, night)) != nullptr);
        clinic->controller()->loadConversations(0);
        QVERIFY(loadedHistory(clinic, chatPeer(true)) != nullptr);
        cvd::base::CVChat* desk = clinic->model()->chat(night);
        cvd::base::CVChat* team = clinic->model()->chat(DemoAccount::TeamChatId);
        QVERIFY(desk != nullptr && team != nullptr);
        // The member's role as the group's full info lists it.
        const auto roleIn = [dialogs](cvd::base::CVChat* chat, qint32 member) {
            for (const auto& participant : dialogs->participantsOf(qint32(chat->peerId().id))) {
                const tl::TL_chatParticipant* regular = participant->asChatParticipant();
                const tl::TL_chatParticipantAdmin* admin = participant->asChatParticipantAdmin();
                const tl::TL_chatParticipantCreator* creator = participant->asChatParticipantCreator();
                const qint32 id = regular != nullptr ? regular->userId.value
                                  : admin != nullptr ? admin->userId.value
                                                     : (creator != nullptr ? creator->userId.value : 0);
                if (id == member) {
                    return cvd::base::CVChat::participantRole(participant);
                }
            }
            return qint32(cvd::base::CVChat::Outsider);
        };

        std::optional<bool> ended;
        clinic->apiWrapper()->editChatDemocracy(desk, false, [&ended](bool ok) { ended = ok; });
        QVERIFY(QTest::qWaitFor([&] { return ended.has_value(); }, WaitMs));
        QVERIFY(!*ended);
        QVERIFY(desk->isDemocracy());
        QCOMPARE(roleIn(desk, DemoAccount::ColleagueId), qint32(cvd::base::CVChat::Creator));
        QCOMPARE(roleIn(desk, DemoAccount::NurseId), qint32(cvd::base::CVChat::Admin));
        cvd::base::CVUser* nurse = clinic->model()->user(DemoAccount::NurseId);
        QVERIFY(nurse != nullptr);
        clinic->apiWrapper()->deleteConversationUsers(desk, nurse);
        QVERIFY(QTest::qWaitFor([&] { return !dialogs->membersOf(night).contains(DemoAccount::NurseId); },
                                WaitMs));

        QCOMPARE(roleIn(team, DemoAccount::ColleagueId), qint32(cvd::base::CVChat::Admin));
        ended.reset();
        clinic->apiWrapper()->editChatDemocracy(team, false, [&ended](bool ok) { ended = ok; });
        QVERIFY(QTest::qWaitFor([&] { return ended.has_value() && !team->isDemocracy(); }, WaitMs));
        QVERIFY(*ended);
        QCOMPARE(roleIn(team, DemoAccount::ColleagueId), qint32(cvd::base::CVChat::Regular));
        QCOMPARE(team->memberRole(DemoAccount::ColleagueId), qint32(cvd::base::CVChat::Regular));
        QCOMPARE(dialogs->groupChatFor(DemoAccount::TeamChatId, DemoAccount::NurseId)
                     .dynamicCast<tl::TL_chatPrivate>()
                     ->democracy.value,
                 false);
        int made = 0;
        clinic->apiWrapper()->editConversationAdmins(team, {DemoAccount::ColleagueId}, true,
                                                     [&made](bool ok) { made += ok ? 1 : 100; });
        QVERIFY(QTest::qWaitFor([&] { return made == 1; }, WaitMs));
        QCOMPARE(roleIn(team, DemoAccount::ColleagueId), qint32(cvd::base::CVChat::Admin));
        QCOMPARE(roleIn(team, DemoAccount::NurseId), qint32(cvd::base::CVChat::Regular));
    }

    // Somebody added to a group finds it among its chats with the message that adds it, reads what
    // was written there before and writes there as a member.
    void anAddedMemberFindsTheGroupAndItsHistory()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        QVERIFY(loadedHistory(clinic, chatPeer(true)) != nullptr);
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const qint32 night = dialogs->createGroupChat(QStringLiteral("Night desk"),
                                                      {DemoAccount::ColleagueId, DemoAccount::NurseId});
        const qint32 before = dialogs->post(night, DemoAccount::NurseId, QStringLiteral("Handover at six"));
        const cvd::base::PeerId peer(cvd::base::PeerId::Chat, night);
        QVERIFY(!dialogs->addMembers(night, DemoAccount::AccountId, {DemoAccount::AccountId}));

        QVERIFY(dialogs->addMembers(night, DemoAccount::ColleagueId, {DemoAccount::AccountId}));
        cvd::base::History* history = loadedHistory(clinic, peer);
        QVERIFY(history != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return history->isInDialogs(); }, WaitMs));
        cvd::base::CVChat* desk = clinic->model()->chat(night);
        QVERIFY(desk != nullptr);
        QCOMPARE(desk->title(), QStringLiteral("Night desk"));
        QVERIFY(!desk->isOutsider());
        clinic->historiesManager()->loadOlder(history);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const cvd::base::HistoryMessage* earlier = history->cachedMessage(before);
                return earlier != nullptr && earlier->text() == QStringLiteral("Handover at six");
            },
            WaitMs));
        QVERIFY(clinic->controller()->sendMessage(peer, QStringLiteral("On my way."), {}, {}));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto seen =
                    dialogs->newestIn(night, DemoAccount::NurseId).dynamicCast<tl::TL_message>();
                return seen && seen->message->asRichText()->text.toQString() == QStringLiteral("On my way.");
            },
            WaitMs));
    }

    void onlyThoseWhoMayEditAddMembers_data()
    {
        QTest::addColumn<bool>("ownGroup");
        QTest::addColumn<bool>("democracy");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the creator") << true << false << false << true;
        QTest::newRow("a member of a democracy") << false << true << false << true;
        QTest::newRow("an administrator") << false << false << true << true;
        QTest::newRow("a regular member") << false << false << false << false;
    }

    // The user asks to add the nurse to a group of two: the creator, an administrator and any member
    // of a democracy may; a regular member is refused and nobody is added.
    void onlyThoseWhoMayEditAddMembers()
    {
        QFETCH(bool, ownGroup);
        QFETCH(bool, democracy);
        QFETCH(bool, administrator);
        QFETCH(bool, taken);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        QVERIFY(loadedHistory(clinic, chatPeer(true)) != nullptr);
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const qint32 creator = ownGroup ? DemoAccount::AccountId : DemoAccount::ColleagueId;
        const qint32 other = ownGroup ? DemoAccount::ColleagueId : DemoAccount::AccountId;
        const qint32 night = dialogs->createGroupChat(QStringLiteral("Night desk"), {creator, other});
        QVERIFY(loadedHistory(clinic, cvd::base::PeerId(cvd::base::PeerId::Chat, night)) != nullptr);
        QVERIFY(dialogs->setDemocracy(night, creator, democracy));
        QVERIFY(dialogs->setAdmins(night, creator, {DemoAccount::AccountId}, administrator));
        cvd::base::CVChat* desk = clinic->model()->chat(night);
        QVERIFY(desk != nullptr);

        std::optional<bool> added;
        clinic->apiWrapper()->addConversationUsers(desk, {DemoAccount::NurseId},
                                                   [&added](bool ok) { added = ok; });
        QVERIFY(QTest::qWaitFor([&] { return added.has_value(); }, WaitMs));
        QCOMPARE(*added, taken);
        QCOMPARE(dialogs->membersOf(night).contains(DemoAccount::NurseId), taken);
    }

    void everyMemberLearnsWhoAdministers_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("granted") << true;
        QTest::newRow("revoked") << false;
    }

    // The creator of a group makes the nurse an administrator, or a regular member again: the user, a
    // third member, sees it at once, told by the service message.
    void everyMemberLearnsWhoAdministers()
    {
        QFETCH(bool, admin);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        QVERIFY(loadedHistory(clinic, chatPeer(true)) != nullptr);
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const qint32 night = dialogs->createGroupChat(
            QStringLiteral("Night desk"),
            {DemoAccount::ColleagueId, DemoAccount::AccountId, DemoAccount::NurseId});
        cvd::base::History* history =
            loadedHistory(clinic, cvd::base::PeerId(cvd::base::PeerId::Chat, night));
        QVERIFY(history != nullptr);
        cvd::base::CVChat* desk = clinic->model()->chat(night);
        QVERIFY(desk != nullptr);
        QVERIFY(dialogs->setDemocracy(night, DemoAccount::ColleagueId, false));
        QVERIFY(QTest::qWaitFor([&] { return !desk->isDemocracy(); }, WaitMs));
        if (!admin) {
            QVERIFY(dialogs->setAdmins(night, DemoAccount::ColleagueId, {DemoAccount::NurseId}, true));
        }
        const qint32 was = admin ? qint32(cvd::base::CVChat::Regular) : qint32(cvd::base::CVChat::Admin);
        QVERIFY(QTest::qWaitFor([&] { return desk->memberRole(DemoAccount::NurseId) == was; }, WaitMs));

        QVERIFY(dialogs->setAdmins(night, DemoAccount::ColleagueId, {DemoAccount::NurseId}, admin));
        const qint32 now = admin ? qint32(cvd::base::CVChat::Admin) : qint32(cvd::base::CVChat::Regular);
        QVERIFY(QTest::qWaitFor([&] { return desk->memberRole(DemoAccount::NurseId) == now; }, WaitMs));
        const auto* told = dynamic_cast<cvd::base::HistoryServiceMessage*>(history->lastMessage());
        QVERIFY(told != nullptr && told->action());
        QVERIFY(admin ? told->action()->asMessageActionConversationAddAdmins() != nullptr
                      : told->action()->asMessageActionConversationDeleteAdmins() != nullptr);
    }

    // A profile photo the user uploads for itself is kept in the avatar sizes, shows on its own user
    // and reaches its dialog partner, who sees it with the user from then on; the empty photo takes
    // it away, and a photo kept before (one of a chat) serves as well.
    void theOwnProfilePhotoReachesThePartners()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::net::FilesLoader::install();
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->selfUser() != nullptr; }, WaitMs));
        cvd::base::CVUser* self = clinic->model()->selfUser();
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const auto seenByColleague = [&backEnd] {
            const tl::Ptr<tl::TLUser> user =
                backEnd.demo.describeUser(DemoAccount::ColleagueId, DemoAccount::AccountId);
            const auto* plain = user ? user->asUser() : nullptr;
            const auto* photo = plain != nullptr && plain->photo ? plain->photo->asPhoto() : nullptr;
            return photo != nullptr ? photo->id.value : qint64(0);
        };
        QCOMPARE(seenByColleague(), qint64(0));
        QTemporaryDir dir;
        const QSharedPointer<cvd::net::FileReader> file =
            preparedFile(writePicture(dir, "me.png", QSize(64, 64)));
        QVERIFY(file);
        const qint32 toldBefore = dialogs->seq(DemoAccount::ColleagueId);

        clinic->uploadPeerPhoto(self->peerId(), file);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const tl::Ptr<tl::TLPhoto> kept = dialogs->profilePhotoOf(DemoAccount::AccountId);
                return kept && kept->asPhoto() != nullptr;
            },
            WaitMs));
        const qint64 id = dialogs->profilePhotoOf(DemoAccount::AccountId)->asPhoto()->id.value;
        QVERIFY(QTest::qWaitFor(
            [&] { return self->photoMedia() != nullptr && self->photoMedia()->id() == id; }, WaitMs));
        QCOMPARE(seenByColleague(), id);
        QCOMPARE(dialogs->seq(DemoAccount::ColleagueId), toldBefore + 1);
        // The avatar's picture comes down from the file server.
        QVERIFY(QTest::qWaitFor([&] { return !self->photo(0).isNull(); }, WaitMs));

        clinic->apiWrapper()->editProfilePhoto(tl::Ptr<tl::TL_inputPhotoEmpty>::create());
        QVERIFY(QTest::qWaitFor([&] { return self->photoMedia() == nullptr; }, WaitMs));
        QCOMPARE(seenByColleague(), qint64(0));
        QCOMPARE(dialogs->seq(DemoAccount::ColleagueId), toldBefore + 2);

        QImage picture(QSize(300, 200), QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const tl::Ptr<tl::TLMessageMedia> shared = backEnd.demo.sentMedia()->keepPhoto(picture, 0);
        QVERIFY(shared && shared->asMessageMediaPhoto() != nullptr);
        const auto* sharedPhoto = shared->asMessageMediaPhoto()->photo->asPhoto();
        clinic->apiWrapper()->editProfilePhoto(
            tl::Ptr<tl::TL_inputPhoto>::create(sharedPhoto->id, sharedPhoto->accessHash));
        QVERIFY(QTest::qWaitFor([&] { return self->photoMedia() != nullptr; }, WaitMs));
        QVERIFY(QTest::qWaitFor([&] { return !self->photo(0).isNull(); }, WaitMs));
        QCOMPARE(seenByColleague(), self->photoMedia()->id());
    }

    // The name the user saves with its personal info is the name it goes by: the user's own
    // program shows it at once, and its dialog partner sees the user by it from then on.
    void theSavedNameIsTheNameOthersSee()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->selfUser() != nullptr; }, WaitMs));
        cvd::base::CVUser* self = clinic->model()->selfUser();
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const qint32 toldBefore = dialogs->seq(DemoAccount::ColleagueId);

        clinic->apiWrapper()->editUserInfo(cvd::base::CVUserInfo(
            QStringLiteral("Dana"), QStringLiteral("Rivers"), 0, QDate(), QString(), QStringLiteral("Clinic"),
            QString(), QStringLiteral("dana@example.org"), QString()));
        QVERIFY(QTest::qWaitFor([&] { return self->firstName() == QStringLiteral("Dana"); }, WaitMs));
        QCOMPARE(self->lastName(), QStringLiteral("Rivers"));
        const tl::Ptr<tl::TLUser> seen =
            backEnd.demo.describeUser(DemoAccount::ColleagueId, DemoAccount::AccountId);
        QVERIFY(seen && seen->asUser() != nullptr);
        QCOMPARE(seen->asUser()->firstName.toQString(), QStringLiteral("Dana"));
        QCOMPARE(seen->asUser()->lastName.toQString(), QStringLiteral("Rivers"));
        QCOMPARE(dialogs->seq(DemoAccount::ColleagueId), toldBefore + 1);
    }

    // The practitioner's profile comes from the person's business profile, named as the person
    // and specialised in its category; a person without one has none. The availability the
    // demo user sets is what anybody then reads.
    void thePractitionersProfileFollowsTheBusiness()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        // The people come with the context's start-up loads.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return clinic->model()->selfUser() != nullptr &&
                       clinic->model()->user(DemoAccount::ColleagueId) != nullptr;
            },
            WaitMs));
        cvd::base::CVUser* self = clinic->model()->selfUser();
        cvd::base::CVUser* colleague = clinic->model()->user(DemoAccount::ColleagueId);
        std::optional<bool> own;
        std::optional<bool> other;
        const cvd::AsyncOp ownLoad =
            clinic->apiWrapper()->getExtendedUserProfile(self, [&](bool ok) { own = ok; });
        const cvd::AsyncOp otherLoad =
            clinic->apiWrapper()->getExtendedUserProfile(colleague, [&](bool ok) { other = ok; });
        QVERIFY(QTest::qWaitFor([&] { return own.has_value() && other.has_value(); }, WaitMs));
        QVERIFY(*own);
        QVERIFY(!*other);
        const auto profile = self->extendedProfile();
        QVERIFY(profile);
        QCOMPARE(profile->name(), QStringLiteral("Demo User"));
        QCOMPARE(profile->specializations(), QStringList{QStringLiteral("Health")});
        QCOMPARE(profile->email(), QStringLiteral("demo@example.org"));
        QCOMPARE(profile->addressText(), QStringLiteral("1 Main Street, Springfield"));
        QCOMPARE(profile->bio(), QStringLiteral("Appointments on weekdays."));

        clinic->apiWrapper()->setAvailabilityStatus(
            cvd::base::AvailabilityStatus(cvd::base::AvailabilityStatus::AvailableAsBackup));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto kept = backEnd.demo.businessProfiles()->availabilityStatus(DemoAccount::AccountId);
                const auto* type = kept->type->asAvailabilityStatusTypeAvailable();
                return type != nullptr &&
                       type->customMetadata.toQString() == QLatin1String("availableAsBackup");
            },
            WaitMs));
        std::optional<bool> read;
        const cvd::AsyncOp statusLoad =
            clinic->apiWrapper()->getAvailabilityStatus(self, [&](bool ok) { read = ok; });
        QVERIFY(QTest::qWaitFor([&] { return read.has_value(); }, WaitMs));
        QVERIFY(*read);
        QCOMPARE(self->extendedProfile()->availabilityStatus().kind(),
                 qint32(cvd::base::AvailabilityStatus::AvailableAsBackup));
    }

    // The colleague's status reaches the program as its privacy lets it, in what the program loads
    // and pushed at each change; the program's own reports reach the back end, going offline at quit
    // too, which logs no error.
    void statusesFollowReportsAndPrivacy_data()
    {
        QTest::addColumn<qint32>("privacy");
        QTest::addColumn<bool>("shown");
        QTest::newRow("everybody") << 0 << true;
        QTest::newRow("contacts") << 1 << true;
        QTest::newRow("nobody") << 2 << false;
    }

    void statusesFollowReportsAndPrivacy()
    {
        QFETCH(qint32, privacy);
        QFETCH(bool, shown);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::devserver::AccountSettingsStore* settings = backEnd.demo.settings();
        settings->setStatusPrivacy(DemoAccount::ColleagueId, DemoAccount::ClinicId, privacy);
        LogCapture log(1);
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            const auto statusTime = [clinic] {
                const cvd::base::CVUser* colleague = clinic->model()->user(DemoAccount::ColleagueId);
                return colleague != nullptr ? colleague->presence().statusTime() : -1;
            };
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return statusTime() != -1 &&
                           backEnd.fixtures.receivedTypeIds().contains(tl::contacts::TLPGetStatuses::TypeId);
                },
                WaitMs));
            QVERIFY(QTest::qWaitFor([&] { return (statusTime() > 0) == shown; }, WaitMs));

            settings->setStatusPrivacy(DemoAccount::ColleagueId, DemoAccount::ClinicId, shown ? 2 : 0);
            QVERIFY(QTest::qWaitFor([&] { return (statusTime() > 0) != shown; }, WaitMs));
            settings->setStatusPrivacy(DemoAccount::ColleagueId, DemoAccount::ClinicId, privacy);
            QVERIFY(QTest::qWaitFor([&] { return (statusTime() > 0) == shown; }, WaitMs));

            QVERIFY(QTest::qWaitFor(
                [&] {
                    return backEnd.fixtures.receivedTypeIds().contains(tl::account::TLPUpdateStatus::TypeId);
                },
                WaitMs));
            QVERIFY(!settings->reportedOffline(DemoAccount::AccountId, DemoAccount::ClinicId));
            session.manager.stop(cvd::AppExitReasons::UserQuit);
            QVERIFY(QTest::qWaitFor(
                [&] { return settings->reportedOffline(DemoAccount::AccountId, DemoAccount::ClinicId); },
                WaitMs));
        }
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QLatin1String("TLPUpdateStatus")) ||
                         !line.contains(QLatin1String("ERROR")),
                     qPrintable(line));
        }
    }

    // The team chat's creator makes its invitation link; a new one replaces it, and only the
    // newest token joins.
    void invitationTokensJoin()
    {
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        ClinicSession session(backEnd);
        cvd::base::Context* clinic = session.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        QVERIFY(loadedHistory(clinic, chatPeer(true)) != nullptr);
        cvd::base::CVChat* team = clinic->model()->chat(DemoAccount::TeamChatId);
        QVERIFY(team != nullptr);
        QVERIFY(team->inviteToken().isEmpty());

        int renewed = 0;
        clinic->apiWrapper()->renewInvitationToken(team, [&renewed](bool ok) { renewed += ok ? 1 : 100; });
        QVERIFY(QTest::qWaitFor([&] { return renewed == 1; }, WaitMs));
        const QString first = team->inviteToken();
        QVERIFY(!first.isEmpty());
        clinic->apiWrapper()->renewInvitationToken(team, [&renewed](bool ok) { renewed += ok ? 1 : 100; });
        QVERIFY(QTest::qWaitFor([&] { return renewed == 2; }, WaitMs));
        const QString second = team->inviteToken();
        QVERIFY(!second.isEmpty() && second != first);

        QString outcome;
        const auto join = [&](const QString& token) {
            outcome.clear();
            return clinic->apiWrapper()->joinConversationByToken(
                token, [&outcome] { outcome = QStringLiteral("joined"); },
                [&outcome](const cvd::Error&) { outcome = QStringLiteral("refused"); });
        };
        cvd::AsyncOp old = join(first);
        QVERIFY(QTest::qWaitFor([&] { return !outcome.isEmpty(); }, WaitMs));
        QCOMPARE(outcome, QStringLiteral("refused"));
        cvd::AsyncOp current = join(second);
        QVERIFY(QTest::qWaitFor([&] { return !outcome.isEmpty(); }, WaitMs));
        QCOMPARE(outcome, QStringLiteral("joined"));
    }

    void clearingAChatIsTheUsersAlone_data()
    {
        QTest::addColumn<bool>("team");
        QTest::newRow("the chat with the colleague") << false;
        QTest::newRow("the team chat") << true;
    }

    // The user clears a chat up to its newest message: the program's copy empties and counts
    // nothing unread, the other side keeps the messages, and what is written next shows.
    void clearingAChatIsTheUsersAlone()
    {
        QFETCH(bool, team);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId peer = chatPeer(team);
            cvd::base::History* history = loadedHistory(clinic, peer);
            QVERIFY(history != nullptr);
            QVERIFY(QTest::qWaitFor([&] { return history->isInDialogs(); }, WaitMs));
            cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
            const qint32 other = team ? DemoAccount::NurseId : DemoAccount::ColleagueId;
            const auto write = [&](const QString& text) {
                if (team) {
                    dialogs->post(DemoAccount::TeamChatId, other, text);
                } else {
                    dialogs->send(other, DemoAccount::AccountId, text);
                }
                return QTest::qWaitFor(
                    [&] {
                        return history->lastMessage() != nullptr && history->lastMessage()->text() == text;
                    },
                    WaitMs);
            };
            const auto seenBy = [&](qint32 account) {
                return team ? dialogs->newestIn(DemoAccount::TeamChatId, account)
                            : dialogs->newestFor(account, DemoAccount::AccountId);
            };
            // The chat's newest part, as an opened chat loads it.
            clinic->historiesManager()->loadOlder(history);
            QVERIFY(QTest::qWaitFor([&] { return !history->isEmpty(); }, WaitMs));
            QVERIFY(write(QStringLiteral("Unread before.")));
            QVERIFY(history->unreadCount() > 0);
            cvd::base::HistoryMessage* before = history->lastMessage();
            const qint32 top = history->topMessageId();
            const qint32 seqBefore = dialogs->seq(other);

            clinic->apiWrapper()->clearPeerHistory(history->peer());
            QVERIFY(QTest::qWaitFor([&] { return history->clearedUpToId() == top; }, WaitMs));
            QVERIFY(history->isEmpty());
            QCOMPARE(history->lastMessage(), nullptr);
            QVERIFY(before->isHidden());
            QCOMPARE(history->unreadCount(), 0);
            QCOMPARE(history->readUntil(), top);
            // The user's own pages no longer hold the chat's messages.
            const tl::Ptr<tl::TLMessage> ownNewest =
                team ? dialogs->newestIn(DemoAccount::TeamChatId, DemoAccount::AccountId)
                     : dialogs->newestFor(DemoAccount::AccountId, other);
            QVERIFY(ownNewest.isNull());
            QCOMPARE(seenBy(other)->id.value, top);
            QCOMPARE(dialogs->seq(other), seqBefore);

            QVERIFY(write(QStringLiteral("After.")));
            QVERIFY(!history->lastMessage()->isHidden());
            QCOMPARE(history->unreadCount(), 1);
        }
    }

    // Media the server cannot keep is refused: the user's message fails and the colleague gets
    // nothing.
    void unfitMediaIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a GIF the catalogue does not list") << "unknown gif";
        QTest::newRow("a file never uploaded") << "no upload";
        QTest::newRow("an uploaded file named with too many parts") << "wrong parts";
        QTest::newRow("a photo that is no picture") << "no picture";
    }

    void unfitMediaIsRefused()
    {
        QFETCH(QString, kind);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::devserver::DemoGifs gifs(&backEnd.fixtures);
        QVERIFY(gifs.start());
        backEnd.demo.sentMedia()->setGifs(gifs.catalogue());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            clinic->controller()->loadConversations(0);
            const cvd::base::PeerId colleague = chatPeer(false);
            cvd::base::History* history = loadedHistory(clinic, colleague);
            QVERIFY(history != nullptr);
            cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
            const auto newestSeen = [&] {
                return dialogs->newestFor(DemoAccount::ColleagueId, DemoAccount::AccountId)->id.value;
            };
            const QByteArray bytes = QByteArray("Agenda for Tuesday.\n").repeated(20);
            QFile agenda(dir.filePath("agenda.txt"));
            QVERIFY(agenda.open(QIODevice::WriteOnly) && agenda.write(bytes) == bytes.size());
            agenda.close();
            const auto documentOf = [&](qint64 fileId, qint32 parts) {
                const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
                auto media = tl::Ptr<tl::TL_inputMediaUploadedDocument>::create();
                media->file = tl::Ptr<tl::TL_inputFile>::create(fileId, parts, QStringLiteral("agenda.txt"),
                                                                tl::core::TLstring::fromBytes(md5));
                media->mimeType = QStringLiteral("text/plain");
                media->doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
                return media;
            };

            if (kind == "unknown gif") {
                auto size = tl::Ptr<tl::gif::TL_foundGifSize>::create();
                size->type = QStringLiteral("m");
                size->url = QStringLiteral("https://127.0.0.1:1/gifs/none.gif");
                size->gifUrl = size->url;
                size->width = 100;
                size->height = 100;
                tl::gif::TL_foundGif unknown;
                unknown.id = QStringLiteral("none");
                unknown.sizes.append(size);
                cvd::base::CVGiphyMedia gif(unknown, false, nullptr, clinic->model());
                QVERIFY(clinic->controller()->sendMessage(colleague, QString(), gif.toTLMessageMedia(),
                                                          gif.toTLInputMedia()));
            } else if (kind == "no upload") {
                QVERIFY(
                    clinic->controller()->sendMessage(colleague, QString(), nullptr, documentOf(4242, 1)));
            } else if (kind == "wrong parts") {
                const QSharedPointer<cvd::net::FileReader> file = preparedFile(agenda.fileName());
                QVERIFY(file);
                clinic->sendUpload(colleague, file);
                const qint32 sent = newestSeen() + 1;
                QVERIFY(QTest::qWaitFor([&] { return newestSeen() == sent; }, WaitMs));
                QVERIFY(QTest::qWaitFor([&] { return history->lastMessage()->id() == sent; }, WaitMs));
                QVERIFY(clinic->controller()->sendMessage(colleague, QString(), nullptr,
                                                          documentOf(file->localId(), 2)));
            } else {
                auto file = QSharedPointer<cvd::net::FileReader>::create(cvd::net::FileReader::Photo,
                                                                         dir.filePath("scan.jpg"), bytes);
                auto photo = tl::Ptr<tl::TL_photo>::create();
                photo->id = file->localId();
                photo->geo = tl::Ptr<tl::TL_geoPointEmpty>::create();
                file->setPhoto(photo);
                clinic->sendUpload(colleague, file);
            }
            const qint32 seenBefore = newestSeen();
            const qint32 seqBefore = dialogs->seq(DemoAccount::ColleagueId);
            QVERIFY(QTest::qWaitFor([&] { return history->lastMessage()->isLocal(); }, WaitMs));
            cvd::base::HistoryMessage* refused = history->lastMessage();
            QVERIFY(QTest::qWaitFor([&] { return refused->isFailed(); }, WaitMs));
            QVERIFY(refused->isLocal());
            QCOMPARE(newestSeen(), seenBefore);
            QCOMPARE(dialogs->seq(DemoAccount::ColleagueId), seqBefore);
        }
    }
};

QTEST_GUILESS_MAIN(TestManagerDevServer)
#include "tst_managerdevserver.moc"
