/*
 * Runs the real client managers against a server in the same process, so that tests can push
 * updates and watch the handlers take them. The order is startNetwork(), setUpRig(), signIn(),
 * then pushes and waits, and tearDownRig() last. Requests pass from the managers through the
 * network service to the server, whose fixtures answer; pushes come back to the handlers reached
 * by user(), account() and context(). The waits run the event loop, since client and server both
 * need it to make progress.
 */
#pragma once

#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "base/updates/accountupdateshandler.h"
#include "base/updates/updatesintervals.h"
#include "core/globalconfig.h"
#include "devserver/configreply.h"
#include "devserver/demo/demoaccount.h"
#include "devserver/devserver.h"
#include "devserver/dialogs/updatestreams.h"
#include "devserver/fixturetable.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "rpc/rpcservice.h"
#include "tests/base/manager/managerfixture.h"
#include "tests/net/clientfixture.h"
#include "tl/generated/config.h"
#include "updatescontext.h"

#include <QtTest>

// The limit for each single wait, not for a whole test: signIn() has two waits in a row and can
// take 30 seconds to fail.
inline constexpr int WaitMs = 15000;
inline constexpr qint32 Organization = 3;

// The managers signed in to the loopback back end's demo account, with the real update handlers
// in a context of organization 3 and its streams in `m_streams`.
class StreamsRig
{
protected:
    TestPlatform m_platform;
    std::unique_ptr<cvd::devserver::DevServer> m_server;
    std::unique_ptr<cvd::devserver::FixtureTable> m_fixtures;
    std::unique_ptr<cvd::devserver::DemoAccount> m_demo;
    std::unique_ptr<cvd::devserver::UpdateStreams> m_streams;
    std::unique_ptr<DeploymentOverride> m_deployment;
    std::unique_ptr<cvd::net::NetworkServiceImpl> m_service;
    std::unique_ptr<RecordingHost> m_host;
    std::unique_ptr<cvd::base::CVAppManager> m_manager;
    std::unique_ptr<cvd::base::AccountManager> m_accounts;
    QStringList m_contextLog;
    qint32 m_useq = 0;

    bool startNetwork()
    {
        if (!cvd::net::initializeNetwork(&m_platform)) {
            return false;
        }
        cvd::net::ConnectionImpl::setTimings(rigTimings());
        return true;
    }

    // Every rig signs in afresh to a server that knows no key yet.
    bool setUpRig()
    {
        cvd::base::UpdatesIntervals intervals;
        // A gap of one second and a retry after 200 ms both fit many times into WaitMs. The values
        // are shared by the process, so tearDownRig() puts the defaults back.
        intervals.gapMs = 1000;
        intervals.stateRetryMs = 200;
        cvd::base::UpdatesIntervals::set(intervals);
        cvd::config::resetGlobalConfig();
        // The key is reached by reference and outlives a rig, so it is overwritten here; otherwise
        // the next sign-in would start with a key the new server never issued.
        cvd::config::currentAuthKey() = cvd::config::CurrentAuthKey();
        m_server = std::make_unique<cvd::devserver::DevServer>();
        if (!m_server->listen()) {
            return false;
        }
        m_fixtures = std::make_unique<cvd::devserver::FixtureTable>(m_server.get());
        // The reply is made anew for each call, with the clock's time at that moment and the
        // address and port the server really listens on.
        m_fixtures->setHandler(
            tl::config::TLPGetConfig::TypeId, [this](const cvd::devserver::DevServer::Call&) {
                return cvd::devserver::DevServer::Reply::result(
                    cvd::devserver::configReply(cvd::config::ServerConfig(), m_platform.clock()->serverNow(),
                                                3600, m_server->address().toString(), m_server->port()));
            });
        m_demo = std::make_unique<cvd::devserver::DemoAccount>(m_server.get(), m_fixtures.get(),
                                                               cvd::devserver::DemoAccount::SignInFirstKey);
        m_streams =
            std::make_unique<cvd::devserver::UpdateStreams>(m_server.get(), m_fixtures.get(), Organization);
        m_deployment = std::make_unique<DeploymentOverride>();
        if (!m_deployment->install(*m_server)) {
            return false;
        }
        m_service = std::make_unique<cvd::net::NetworkServiceImpl>();
        // The service is registered as a bare pointer, so tearDownRig() clears it before
        // destroying the service.
        cvd::rpc::setRpcService(m_service.get());
        m_host = std::make_unique<RecordingHost>();
        m_manager = std::make_unique<cvd::base::CVAppManager>(m_host.get(), m_service.get());
        // Both factories must make an UpdatesContext, because context() casts to it unchecked. All
        // contexts write to the same log.
        m_manager->setContextFactories(
            [this](cvd::base::CVOrganization* organization) {
                return new UpdatesContext(organization->id(), &m_contextLog);
            },
            [this](qint32 id, const QString&) { return new UpdatesContext(id, &m_contextLog); });
        m_accounts = std::make_unique<cvd::base::AccountManager>(m_host.get());
        // account() relies on this type in the same way, with its own unchecked cast.
        m_accounts->setUpdatesHandlerFactory([this](cvd::base::PersistentAccount* persistent) {
            return std::make_unique<cvd::base::AccountUpdatesHandler>(persistent, m_host.get());
        });
        return true;
    }

    // Takes things down from user to used: the managers go before the service and host they point
    // to, and the streams, demo account and fixtures before the server. It also works after
    // setUpRig() gave up halfway, as the manager is checked for null and resetting an empty
    // pointer does nothing.
    void tearDownRig()
    {
        if (m_manager) {
            m_manager->stop(cvd::AppExitReasons::SystemQuit);
        }
        m_accounts.reset();
        m_manager.reset();
        cvd::rpc::setRpcService(nullptr);
        m_service.reset();
        m_host.reset();
        m_streams.reset();
        m_demo.reset();
        m_fixtures.reset();
        m_deployment.reset();
        m_server.reset();
        cvd::base::UpdatesIntervals::set(cvd::base::UpdatesIntervals());
        m_contextLog.clear();
    }

    bool signIn()
    {
        if (!m_manager->start()) {
            return false;
        }
        if (!QTest::qWaitFor([&] { return m_host->screens.contains(cvd::ScreenId::Startup); }, WaitMs)) {
            return false;
        }
        // Called for its effect, with the result dropped; the wait below then ends once the
        // organization's context exists.
        m_accounts->getCurrentAccount();
        return QTest::qWaitFor([&] { return context() != nullptr; }, WaitMs);
    }

    UpdatesContext* context() const
    {
        // Gives null until the context exists, which signIn() polls for. user() does not check for
        // that, so it may be used only after signIn() succeeded.
        return static_cast<UpdatesContext*>(m_manager->findContext(Organization));
    }
    cvd::base::UserUpdatesHandler* user() const { return context()->user(); }
    cvd::base::AccountUpdatesHandler* account() const
    {
        return static_cast<cvd::base::AccountUpdatesHandler*>(m_accounts->updatesHandler());
    }

    // Pushes one transient container under the next useq and waits until the handler took it.
    bool pushTransient(const tl::Ptr<tl::core::CVLObject>& update)
    {
        // Raised before the push, so the first container carries 1, and the wait below looks for
        // exactly that number.
        ++m_useq;
        m_streams->pushTransient(m_useq, {update});
        return QTest::qWaitFor([&] { return context()->transient()->localSeq() == m_useq; }, WaitMs);
    }

    bool userInStep(qint32 seq) const
    {
        // Reaching the number is not enough: the handler may hold seq while still catching up, so
        // both must be true at the same moment.
        return QTest::qWaitFor([&] { return user()->localSeq() == seq && !user()->isCatchingUp(); }, WaitMs);
    }
};
