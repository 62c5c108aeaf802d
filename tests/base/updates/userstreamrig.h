#pragma once

#include "base/context/contextmodel.h"
#include "base/generated/abstractuserupdateshandler.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvorganization.h"
#include "base/updates/accountupdateshandler.h"
#include "base/updates/updatesintervals.h"
#include "core/globalconfig.h"
#include "devserver/configreply.h"
#include "devserver/demoaccount.h"
#include "devserver/devserver.h"
#include "devserver/fixturetable.h"
#include "devserver/updatestreams.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "rpc/rpcservice.h"
#include "tests/base/manager/managerfixture.h"
#include "tests/net/clientfixture.h"
#include "tl/generated/config.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "updatescontext.h"

#include <QtTest>

#define ACCOUNT_KIND(name, id)
#define TRANSIENT_KIND(name, id)
#define USER_KIND(name, id)                                                                                  \
    void process(tl::updates::name& update) override                                                         \
    {                                                                                                        \
        update.organizationId = m_organizationId;                                                            \
        update.seq = m_seq;                                                                                  \
    }
// Gives any user update its organization and seq.
class StreamFields final : public cvd::AbstractUserUpdatesHandler
{
public:
    StreamFields(qint32 organizationId, qint32 seq)
        : m_organizationId(organizationId)
        , m_seq(seq)
    {}
    using cvd::AbstractUserUpdatesHandler::process;
#include "updatekinds.def"
private:
    qint32 m_organizationId;
    qint32 m_seq;
};
#undef ACCOUNT_KIND
#undef TRANSIENT_KIND
#undef USER_KIND

// The client signed in to the demo account of the loopback back end, with the real handlers and
// the user stream of one organization in step at seq 4. Updates reach the client as the server
// pushes them: logged under the next seqs and sent in one container.
class UserStreamRig
{
public:
    static constexpr int WaitMs = 15000;
    static constexpr qint32 Organization = 3;
    static constexpr qint32 SelfId = 1;

    UserStreamRig()
    {
        cvd::config::resetGlobalConfig();
        cvd::config::currentAuthKey() = cvd::config::CurrentAuthKey();
        m_server = std::make_unique<cvd::devserver::DevServer>();
        m_fixtures = std::make_unique<cvd::devserver::FixtureTable>(m_server.get());
        m_fixtures->setHandler(
            tl::config::TLPGetConfig::TypeId, [this](const cvd::devserver::DevServer::Call&) {
                return cvd::devserver::DevServer::Reply::result(
                    cvd::devserver::configReply(cvd::config::ServerConfig(), m_platform.clock()->serverNow(),
                                                3600, m_server->address().toString(), m_server->port()));
            });
        m_demo = std::make_unique<cvd::devserver::DemoAccount>(m_server.get(), m_fixtures.get());
        m_streams =
            std::make_unique<cvd::devserver::UpdateStreams>(m_server.get(), m_fixtures.get(), Organization);
        for (qint32 seq = 1; seq <= 4; ++seq) {
            auto empty = QSharedPointer<tl::updates::TL_userUpdateEmpty>::create();
            empty->organizationId = Organization;
            empty->seq = seq;
            m_streams->record(cvd::devserver::UpdateStreams::User, seq, empty);
        }
    }

    ~UserStreamRig()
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
        cvd::net::cleanupNetwork();
    }

    // Signs in and waits for the user stream; the registry then knows the own user.
    bool start()
    {
        if (!cvd::net::initializeNetwork(&m_platform) || !m_server->listen()) {
            return false;
        }
        cvd::net::ConnectionImpl::setTimings(shortTimings());
        m_deployment = std::make_unique<DeploymentOverride>();
        if (!m_deployment->install(*m_server)) {
            return false;
        }
        m_service = std::make_unique<cvd::net::NetworkServiceImpl>();
        cvd::rpc::setRpcService(m_service.get());
        m_host = std::make_unique<RecordingHost>();
        m_manager = std::make_unique<cvd::base::CVAppManager>(m_host.get(), m_service.get());
        m_manager->setContextFactories(
            [this](cvd::base::CVOrganization* organization) {
                return new UpdatesContext(organization->id(), &m_contextLog);
            },
            [this](qint32 id, const QString&) { return new UpdatesContext(id, &m_contextLog); });
        m_accounts = std::make_unique<cvd::base::AccountManager>(m_host.get());
        m_accounts->setUpdatesHandlerFactory([this](cvd::base::PersistentAccount* persistent) {
            return std::make_unique<cvd::base::AccountUpdatesHandler>(persistent, m_host.get());
        });
        if (!m_manager->start() || !QTest::qWaitFor([&] { return m_host->screens.contains(1); }, WaitMs)) {
            return false;
        }
        m_accounts->getCurrentAccount();
        if (!QTest::qWaitFor([&] { return context() != nullptr; }, WaitMs) || !inStep(4)) {
            return false;
        }
        auto self = QSharedPointer<tl::TL_userSelf>::create();
        self->id = SelfId;
        model()->addUser(self, true);
        return true;
    }

    // Logs the updates under the next seqs and pushes them in one container naming the peers;
    // true once the client applied them.
    bool push(const QList<QSharedPointer<tl::updates::TLUserUpdate>>& updates,
              const QSharedPointer<tl::TL_mentionedUserEntities>& peers = {})
    {
        const QList<qint32> seqs = record(updates);
        m_streams->pushTogether(cvd::devserver::UpdateStreams::User, seqs, peers);
        return inStep(seqs.last());
    }

    // Logs the updates without pushing them; the client gets them with its next difference.
    QList<qint32> record(const QList<QSharedPointer<tl::updates::TLUserUpdate>>& updates)
    {
        QList<qint32> seqs;
        for (const QSharedPointer<tl::updates::TLUserUpdate>& update : updates) {
            const qint32 seq = m_streams->seq(cvd::devserver::UpdateStreams::User) + 1;
            StreamFields(Organization, seq).process(*update);
            m_streams->record(cvd::devserver::UpdateStreams::User, seq, update);
            seqs.append(seq);
        }
        return seqs;
    }

    bool inStep(qint32 seq) const
    {
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                return context()->user()->localSeq() == seq && !context()->user()->isCatchingUp();
            },
            WaitMs);
    }

    UpdatesContext* context() const
    {
        return static_cast<UpdatesContext*>(m_manager->findContext(Organization));
    }
    cvd::base::ContextModel* model() const { return context()->model(); }
    cvd::base::CVAppManager* manager() const { return m_manager.get(); }
    cvd::devserver::UpdateStreams* streams() const { return m_streams.get(); }
    cvd::devserver::FixtureTable* fixtures() const { return m_fixtures.get(); }
    RecordingHost* host() const { return m_host.get(); }

private:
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
};
