#pragma once

#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextkinds.h"
#include "base/context/contextmember.h"
#include "base/context/contextmodel.h"
#include "base/files/filereader.h"
#include "base/files/filesloader.h"
#include "base/history/history.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "core/globalconfig.h"
#include "devserver/calls/conferenceservice.h"
#include "devserver/configreply.h"
#include "devserver/demo/demoaccount.h"
#include "devserver/devserver.h"
#include "devserver/dialogs/accountdialogs.h"
#include "devserver/files/demogifs.h"
#include "devserver/fixturetable.h"
#include "devserver/meetings/scheduledcallstore.h"
#include "devserver/meetings/scheduledmeetingstore.h"
#include "managerfixture.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcsenderincontext.h"
#include "rpc/rpcservice.h"
#include "tests/net/clientfixture.h"
#include "tl/core/error.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/config.h"
#include "tl/generated/tl.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

inline constexpr int WaitMs = 15000;

// The network of a test program against the demo, with the rig's connection timings.
inline bool startNetwork(TestPlatform& platform)
{
    if (!cvd::net::initializeNetwork(&platform)) {
        return false;
    }
    cvd::net::ConnectionImpl::setTimings(rigTimings());
    return true;
}

// The loopback back end with the demo account and a configuration pointing at itself.
struct DemoBackEnd
{
    explicit DemoBackEnd(TestPlatform& platform, cvd::devserver::DemoAccount::SignIn signIn =
                                                     cvd::devserver::DemoAccount::SignInFirstKey)
        : fixtures(&server)
        , demo(&server, &fixtures, signIn)
    {
        fixtures.setHandler(
            tl::config::TLPGetConfig::TypeId, [this, &platform](const cvd::devserver::DevServer::Call&) {
                return cvd::devserver::DevServer::Reply::result(
                    cvd::devserver::configReply(cvd::config::ServerConfig(), platform.clock()->serverNow(),
                                                3600, server.address().toString(), server.port()));
            });
    }

    bool start()
    {
        cvd::config::resetGlobalConfig();
        // A fresh back end knows no key: the client starts without the one of a test before.
        cvd::config::currentAuthKey() = cvd::config::CurrentAuthKey();
        return server.listen() && deployment.install(server);
    }

    cvd::devserver::DevServer server;
    cvd::devserver::FixtureTable fixtures;
    cvd::devserver::DemoAccount demo;
    DeploymentOverride deployment;
};

// The demo's conferences on the media server; the reason when it does not come up.
inline QString holdConferences(DemoBackEnd& backEnd,
                               std::unique_ptr<cvd::devserver::ConferenceService>& service)
{
    service = std::make_unique<cvd::devserver::ConferenceService>(
        &backEnd.server, &backEnd.fixtures, backEnd.demo.callRelay(), cvd::devserver::DemoAccount::ClinicId);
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

inline tl::Ptr<tl::calls::conference::TLInputConferencePeer> inputChat(qint32 chatId)
{
    auto peer = tl::Ptr<tl::calls::conference::TL_inputConferencePeerChat>::create();
    peer->chatId = chatId;
    return peer;
}

// The number a store's last action names after its verb ("accept 2000").
inline qint64 lastActionId(const QStringList& actions)
{
    return actions.isEmpty() ? 0 : actions.last().section(u' ', 1, 1).toLongLong();
}

// The bytes of a stored file as the program downloads them; empty when the download fails.
inline QByteArray download(const cvd::base::FileLocation& location, qint32 size)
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

inline cvd::base::FileLocation locationOf(const tl::Ptr<tl::TLPhotoSize>& size)
{
    const auto* remote = size ? size->asPhotoSize() : nullptr;
    if (remote == nullptr) {
        return {};
    }
    const auto* location = remote->location->asFileLocation();
    return {location->organizationId.value, location->fileId.value, location->accessHash.value, 0};
}

// A picture file of the size given, its pixels by position.
inline QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size)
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

inline QSharedPointer<cvd::net::FileReader> preparedFile(const QString& path)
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

// Makes a private anonymous group that the asker's user joins under the name given; gives 0 or the
// error's code, and the group in `made`.
inline qint32 makeAnonymousGroup(Asker& asker, const QString& title, const QString& name,
                                 tl::Ptr<tl::anonymous::TLAnonymousChat>& made)
{
    using Made = tl::anonymous::TLCreateGroupAnonymousChatResponse;
    return asker.ask<Made>(
        tl::Ptr<tl::anonymous::TLPCreateGroupAnonymousChat>::create(
            tl::Ptr<tl::anonymous::TL_inputGroupAnonymousChatPrivate>::create(title, name), false),
        [&made](const Made& answer) { made = answer.anonChat; });
}

// Serves the search service's GIFs to what the demo's users send; false when it does not start.
inline bool serveGifs(DemoBackEnd& backEnd, cvd::devserver::DemoGifs& gifs)
{
    if (!gifs.start()) {
        return false;
    }
    backEnd.demo.sentMedia()->setGifs(gifs.catalogue());
    return true;
}

// Starts the program signed in to the demo and opens the clinic once its user is known.
inline cvd::base::Context* openClinic(cvd::base::CVAppManager& manager, cvd::base::AccountManager& accounts,
                                      DemoBackEnd& backEnd)
{
    if (!manager.start() || !QTest::qWaitFor([&] { return backEnd.demo.boundKeyId() != 0; }, WaitMs)) {
        return nullptr;
    }
    accounts.getCurrentAccount();
    if (!QTest::qWaitFor(
            [&] { return manager.findContext(cvd::devserver::DemoAccount::ClinicId) != nullptr; }, WaitMs)) {
        return nullptr;
    }
    manager.activateContext(cvd::devserver::DemoAccount::ClinicId, cvd::base::PeerId(), false);
    cvd::base::Context* clinic = manager.findContext(cvd::devserver::DemoAccount::ClinicId);
    const bool known = QTest::qWaitFor([clinic] { return clinic->model()->selfUser() != nullptr; }, WaitMs);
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
    cvd::base::CVAppManager manager{&host, &service};
    cvd::base::ContextKinds kinds{&manager};
    cvd::base::AccountManager accounts{&host};
    cvd::base::Context* clinic = nullptr;
    bool started = false;
};

// The demo user's chat with the colleague, or the team chat.
inline cvd::base::PeerId chatPeer(bool team)
{
    return team ? cvd::base::PeerId(cvd::base::PeerId::Chat, cvd::devserver::DemoAccount::TeamChatId)
                : cvd::base::PeerId(cvd::base::PeerId::User, cvd::devserver::DemoAccount::ColleagueId);
}

// The rows of a test that runs in the demo user's chat with the colleague and in the team chat.
inline void addChatRows()
{
    QTest::addColumn<bool>("team");
    QTest::newRow("the chat with the colleague") << false;
    QTest::newRow("the team chat") << true;
}

// The chat's history once it holds its newest message; null when it does not come.
inline cvd::base::History* loadedHistory(cvd::base::Context* clinic, const cvd::base::PeerId& peer)
{
    const auto loaded = [clinic, peer] {
        cvd::base::History* history = clinic->model()->history(peer, false);
        return history != nullptr && history->lastMessage() != nullptr;
    };
    return QTest::qWaitFor(loaded, WaitMs) ? clinic->model()->history(peer, false) : nullptr;
}

// Loads the clinic's conversations and gives the chat's history once it holds its newest message.
inline cvd::base::History* loadedChat(cvd::base::Context* clinic, const cvd::base::PeerId& peer)
{
    clinic->controller()->loadConversations(0);
    return loadedHistory(clinic, peer);
}

// The newest message the account sees in the team chat or, outside it, from the demo user.
inline tl::Ptr<tl::TLMessage> newestSeenBy(const cvd::devserver::AccountDialogs& dialogs, qint32 account,
                                           bool team)
{
    return team ? dialogs.groupChats()->newestIn(cvd::devserver::DemoAccount::TeamChatId, account)
                : dialogs.newestFor(account, cvd::devserver::DemoAccount::AccountId);
}

// The demo's back end started, holding the demo's conferences on the media server where asked,
// and the program signed in to its clinic; `clinic` is null when any of it did not come up, and
// `failure` says why when it was the media server. The program stops before the back end.
struct DemoClinic
{
    enum Conferences
    {
        WithoutConferences,
        HoldingConferences,
    };

    explicit DemoClinic(TestPlatform& platform, Conferences held = WithoutConferences)
        : backEnd(platform)
    {
        if (!backEnd.start()) {
            return;
        }
        if (held == HoldingConferences) {
            failure = holdConferences(backEnd, conferences);
            if (!failure.isEmpty()) {
                return;
            }
        }
        session.emplace(backEnd);
        clinic = session->clinic;
    }

    DemoBackEnd backEnd;
    std::unique_ptr<cvd::devserver::ConferenceService> conferences;
    QString failure;
    std::optional<ClinicSession> session;
    cvd::base::Context* clinic = nullptr;
};

// The signed-in clinic with one of the demo user's chats loaded: the colleague's, or the team
// chat, where `other` is the nurse. `history` is null when any of it did not come up.
struct DemoChat : DemoClinic
{
    DemoChat(TestPlatform& platform, bool inTeam)
        : DemoClinic(platform)
        , team(inTeam)
        , peer(chatPeer(inTeam))
        , other(inTeam ? cvd::devserver::DemoAccount::NurseId : cvd::devserver::DemoAccount::ColleagueId)
        , history(clinic != nullptr ? loadedChat(clinic, peer) : nullptr)
    {}

    cvd::devserver::AccountDialogs* dialogs() { return backEnd.demo.dialogs(); }
    // The newest message the other side sees in this chat.
    tl::Ptr<tl::TLMessage> newestSeen() { return newestSeenBy(*dialogs(), other, team); }
    // A message of the other side's to the demo user.
    void writeFromTheOtherSide(const QString& text)
    {
        if (team) {
            dialogs()->groupChats()->post(cvd::devserver::DemoAccount::TeamChatId, other, text);
        } else {
            dialogs()->send(other, cvd::devserver::DemoAccount::AccountId, text);
        }
    }

    const bool team;
    const cvd::base::PeerId peer;
    const qint32 other;
    cvd::base::History* const history;
};
