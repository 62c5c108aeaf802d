/*
 * Builds the set of objects a manager test runs against and takes it down again. setUp resets the
 * global config and makes everything anew; both managers share one host, and the app manager also
 * takes the service and the clock. The members are null before the first setUp, so it has to run
 * before a test touches them.
 */
#pragma once

#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvorganization.h"
#include "contextfixture.h"
#include "core/globalconfig.h"
#include "managerfixture.h"
#include "tl/generated/account.h"
#include "tl/generated/tl.h"

#include <memory>

// The two managers on a network service with real sessions, the recording host, a fake clock and
// the reply table; contexts are FakeContexts writing to the log.
class ManagerRig
{
public:
    void setUp(QStringList* contextLog)
    {
        cvd::config::resetGlobalConfig();
        environment = std::make_unique<TestEnvironment>();
        service = std::make_unique<ManagerNetworkService>();
        // A suite that wants another state sets it after setUp.
        service->currentState = cvd::NetworkService::Stopped;
        host = std::make_unique<RecordingHost>();
        clock = std::make_unique<FakeClock>();
        manager = std::make_unique<cvd::base::CVAppManager>(host.get(), service.get(), clock.get());
        // Both factories keep the log pointer, so the list has to outlive the manager. The bool is
        // false for an organization's context and true for one made from an id and a token.
        manager->setContextFactories(
            [contextLog](cvd::base::CVOrganization* organization) {
                return new FakeContext(organization->id(), false, contextLog);
            },
            [contextLog](qint32 id, const QString& token) {
                auto* context = new FakeContext(id, true, contextLog);
                context->setOrganizationToken(token);
                return context;
            });
        accounts = std::make_unique<cvd::base::AccountManager>(host.get());
        backend = std::make_unique<ReplyTable>(*service);
        backend->answerWith(tl::account::TLPUpdateStatus::TypeId, tl::Ptr<tl::CVL_void>::create());
        contextLog->clear();
    }

    void tearDown()
    {
        // The managers go before the host, clock and service they were given as raw pointers, and
        // the reply table before its service. Host and clock stay until the next setUp replaces
        // them.
        accounts.reset();
        manager.reset();
        backend.reset();
        service.reset();
        environment.reset();
    }

    std::unique_ptr<TestEnvironment> environment;
    std::unique_ptr<ManagerNetworkService> service;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<cvd::base::CVAppManager> manager;
    std::unique_ptr<cvd::base::AccountManager> accounts;
    std::unique_ptr<ReplyTable> backend;
};
