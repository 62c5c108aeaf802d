#pragma once

#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvorganization.h"
#include "core/clock.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "devserver/accounts/accountbook.h"
#include "devserver/accounts/signinwebstandin.h"
#include "devserver/configreply.h"
#include "devserver/demo/demoaccount.h"
#include "devserver/devserver.h"
#include "devserver/fixturetable.h"
#include "gui/startup/startupscreen.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcsender.h"
#include "rpc/rpcservice.h"
#include "tests/base/manager/contextfixture.h"
#include "tests/base/manager/managerfixture.h"
#include "tests/gui/widgetfixture.h"
#include "tests/net/clientfixture.h"
#include "tl/generated/config.h"
#include "tl/generated/users.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>
#include <memory>

inline constexpr int WaitMs = 15000;

// Chromium opens its certificate store under HOME even for pages without storage.
inline void removeWebEngineStore()
{
    QDir(QDir::home().filePath(QStringLiteral(".pki"))).removeRecursively();
}

// The managers connected and signed out against the loopback back end with its demo accounts and
// its sign-in web stand-in, and a sign-in screen of 800 x 600 for them.
class SignInRig
{
public:
    std::unique_ptr<cvd::devserver::DevServer> server;
    std::unique_ptr<cvd::devserver::FixtureTable> fixtures;
    std::unique_ptr<cvd::devserver::DemoAccount> demo;
    std::unique_ptr<cvd::devserver::SignInWebStandIn> web;
    std::unique_ptr<DeploymentOverride> deployment;
    std::unique_ptr<cvd::net::NetworkServiceImpl> service;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<cvd::base::CVAppManager> manager;
    std::unique_ptr<cvd::base::AccountManager> accounts;
    std::unique_ptr<cvd::gui::StartupScreen> screen;
    QStringList contextLog;
    // Changes the deployment override before start() installs it.
    std::function<void(QJsonObject&)> deploymentChange;

    static bool startNetwork(TestPlatform& platform)
    {
        if (!cvd::net::initializeNetwork(&platform)) {
            return false;
        }
        cvd::net::ConnectionImpl::setTimings(rigTimings());
        return true;
    }

    cvd::devserver::AccountBook* book() const { return demo->accounts(); }

    // The user the back end says the signed-in account is, asked in the active community; null
    // without an answer.
    tl::Ptr<tl::TL_userSelf> askSelf() const
    {
        cvd::rpc::RpcSender sender;
        tl::Ptr<tl::TL_userSelf> self;
        bool answered = false;
        auto request = tl::Ptr<tl::users::TLPGetUsers>::create();
        request->users.append(tl::Ptr<tl::TL_inputUserSelf>::create());
        sender.send(request,
                    cvd::rpc::RpcCallbackEx<tl::users::TLUsers>::create(
                        [&](const tl::users::TLUsers& users) {
                            answered = true;
                            if (!users.users.isEmpty()) {
                                self = users.users.first().dynamicCast<tl::TL_userSelf>();
                            }
                        },
                        [&](const cvd::Error&) { answered = true; }),
                    cvd::rpc::RpcSendOptions(), 0, manager->activeContext());
        return QTest::qWaitFor([&] { return answered; }, 15000) ? self : tl::Ptr<tl::TL_userSelf>();
    }

    bool start()
    {
        cvd::config::resetGlobalConfig();
        cvd::config::currentAuthKey() = cvd::config::CurrentAuthKey();
        cvd::config::setLastLoginPhone(QString());
        server = std::make_unique<cvd::devserver::DevServer>();
        if (!server->listen()) {
            return false;
        }
        fixtures = std::make_unique<cvd::devserver::FixtureTable>(server.get());
        fixtures->setHandler(tl::config::TLPGetConfig::TypeId,
                             [this](const cvd::devserver::DevServer::Call&) {
                                 return cvd::devserver::DevServer::Reply::result(cvd::devserver::configReply(
                                     cvd::config::ServerConfig(), cvd::Clock::instance().serverNow(), 3600,
                                     server->address().toString(), server->port()));
                             });
        demo = std::make_unique<cvd::devserver::DemoAccount>(server.get(), fixtures.get(),
                                                             cvd::devserver::DemoAccount::NoAutomaticSignIn);
        web = std::make_unique<cvd::devserver::SignInWebStandIn>(book(),
                                                                 cvd::devserver::DemoAccount::AccountId);
        if (!web->start()) {
            return false;
        }
        QJsonObject json = QJsonDocument::fromJson(server->deploymentJson()).object();
        json.insert(QStringLiteral("webBaseUrl"), web->baseUrl());
        json.insert(QStringLiteral("recaptchaScriptUrl"), web->baseUrl());
        json.insert(QStringLiteral("pinnedCertificates"), QJsonArray{web->certificateDigest()});
        if (deploymentChange) {
            deploymentChange(json);
        }
        deployment = std::make_unique<DeploymentOverride>();
        if (!deployment->install(QJsonDocument(json).toJson())) {
            return false;
        }
        service = std::make_unique<cvd::net::NetworkServiceImpl>();
        cvd::rpc::setRpcService(service.get());
        host = std::make_unique<RecordingHost>();
        manager = std::make_unique<cvd::base::CVAppManager>(host.get(), service.get());
        manager->setContextFactories(
            [this](cvd::base::CVOrganization* organization) {
                return new FakeContext(organization->id(), false, &contextLog);
            },
            [this](qint32 id, const QString&) { return new FakeContext(id, true, &contextLog); });
        accounts = std::make_unique<cvd::base::AccountManager>(host.get());
        if (!manager->start() ||
            !QTest::qWaitFor([&] { return host->screens.contains(cvd::ScreenId::Startup); }, WaitMs)) {
            return false;
        }
        screen = std::make_unique<cvd::gui::StartupScreen>(nullptr);
        screen->resize(800, 600);
        screen->show();
        return true;
    }

    void stop()
    {
        screen.reset();
        if (manager) {
            manager->stop(cvd::AppExitReasons::SystemQuit);
        }
        accounts.reset();
        manager.reset();
        cvd::rpc::setRpcService(nullptr);
        service.reset();
        host.reset();
        web.reset();
        demo.reset();
        fixtures.reset();
        deployment.reset();
        server.reset();
        contextLog.clear();
    }

    template <typename Page> Page* page(int id) const { return qobject_cast<Page*>(screen->page(id)); }

    bool reaches(int pageId) const
    {
        return QTest::qWaitFor([&] { return screen->currentPageId() == pageId; }, WaitMs);
    }

    // How many requests of the type the back end received.
    int received(quint32 typeId) const { return int(fixtures->receivedTypeIds().count(typeId)); }
};
