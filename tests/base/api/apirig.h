#pragma once

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/contextimpl.h"
#include "base/context/contextmember.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvpeerdata.h"
#include "devserver/devserver.h"
#include "devserver/fixturetable.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcsenderincontext.h"
#include "rpc/rpcservice.h"
#include "tests/base/manager/managerfixture.h"
#include "tests/base/support/contextfixture.h"
#include "tests/net/clientfixture.h"
#include "tests/support/wirebytes.h"
#include "tl/generated/bot.h"
#include "tl/generated/tl.h"

#include <QNetworkAccessManager>
#include <QStringList>
#include <QTest>

#include <memory>

// A member that writes down the peer changes and loaded business profiles it hears.
class PeerChangeRecorder : public cvd::base::ContextMember
{
public:
    using cvd::base::ContextMember::ContextMember;

    void onPeerUpdated(cvd::base::CVPeerData* peer, quint32 flags) override { updates.append({peer, flags}); }
    void onBusinessProfileLoaded(cvd::base::anonymous::CVAnonymousUser* user) override
    {
        anonymousProfiles.append(user);
    }

    QList<QPair<cvd::base::CVPeerData*, quint32>> updates;
    // The anonymous users whose business profiles the members were told of, in order.
    QList<cvd::base::anonymous::CVAnonymousUser*> anonymousProfiles;
};

// The platform of the rig: the active context is the application manager's.
class RigPlatform : public TestPlatform
{
public:
    cvd::IOrganizationContext* activeContext() override { return cvd::base::activeContext(); }
};

// The rig's platform with the application's network access manager, which the HTTP loads use.
class WebRigPlatform : public RigPlatform
{
public:
    QNetworkAccessManager* networkAccessManager() override { return &access; }

    QNetworkAccessManager access;
};

// The boxes and screens the wrapper opens, written down.
class RecordingUi : public cvd::base::ApiUi
{
public:
    static QString key(const cvd::base::CVPeerData* peer)
    {
        return QStringLiteral("%1:%2").arg(peer->peerId().kind).arg(peer->peerId().id);
    }

    void showMessage(const QString& text, const QString& boxId) override
    {
        events.append(QStringLiteral("message %1|%2").arg(text, boxId));
    }
    void showErrorMessage(const QString& text, const QString& boxId) override
    {
        events.append(QStringLiteral("error %1|%2").arg(text, boxId));
    }
    void showPeerInfo(cvd::base::CVPeerData* peer) override { events.append("info " + key(peer)); }
    void showPeerHistory(cvd::base::CVPeerData* peer) override { events.append("history " + key(peer)); }
    void showJoinAnonymousChat(cvd::base::anonymous::CVAnonymousChat* chat) override
    {
        events.append("join " + key(chat));
    }
    void showAddChannelMembers(cvd::base::CVChannel* channel) override
    {
        events.append("addMembers " + key(channel));
    }
    void confirmLeaveOrganization(bool leaveAnyway, const QString& password) override
    {
        events.append(QStringLiteral("confirmLeave %1|%2").arg(leaveAnyway).arg(password));
    }
    void askTwoAuthPassword(std::function<void(const QString&)> entered) override
    {
        events.append(QStringLiteral("askPassword"));
        passwordEntered = std::move(entered);
    }

    QStringList events;
    std::function<void(const QString&)> passwordEntered;
};

// The client against the loopback back end: a connected network service, the application
// manager with two contexts (7 active, 8 not) and the program's own context for each organization
// an account joins, and the recording boxes. Requests are answered from one reply table for the
// whole test case.
class ApiRig
{
public:
    static constexpr int WaitMs = 15000;
    static constexpr qint32 ActiveId = 7;
    static constexpr qint32 OtherId = 8;

    bool start()
    {
        if (!cvd::net::initializeNetwork(&platform)) {
            return false;
        }
        cvd::net::ConnectionImpl::setTimings(rigTimings());
        if (!server.listen() || !deployment.install(server)) {
            return false;
        }
        fixtures = std::make_unique<cvd::devserver::FixtureTable>(&server);
        service = std::make_unique<cvd::net::NetworkServiceImpl>();
        cvd::rpc::setRpcService(service.get());
        service->start();
        if (!QTest::qWaitFor([this] { return service->state() == cvd::NetworkService::Connected; }, WaitMs)) {
            return false;
        }
        manager = std::make_unique<cvd::base::CVAppManager>(&host, service.get());
        manager->setContextFactories(
            [](cvd::base::CVOrganization* organization) { return new cvd::base::ContextImpl(organization); },
            [](qint32 id, const QString&) { return new TestContext(id); });
        manager->createTempContext(ActiveId, QStringLiteral("token7"));
        manager->createTempContext(OtherId, QStringLiteral("token8"));
        manager->activateContext(ActiveId, cvd::base::PeerId(), false);
        fixtures->answer(tl::bot::TLPStopBot::TypeId, tl::Ptr<tl::CVL_void>::create());
        cvd::base::ApiUi::setInstance(&ui);
        return cvd::base::isActiveContext(active());
    }

    void stop()
    {
        cvd::base::ApiUi::setInstance(nullptr);
        manager.reset();
        service.reset();
        cvd::rpc::setRpcService(nullptr);
        fixtures.reset();
        cvd::net::cleanupNetwork();
    }

    cvd::base::Context* active() const { return manager->findContext(ActiveId); }
    cvd::base::Context* other() const { return manager->findContext(OtherId); }

    // The requests of the type that arrived since the mark.
    QList<cvd::devserver::FixtureTable::Received> arrived(quint32 typeId, int mark = 0) const
    {
        QList<cvd::devserver::FixtureTable::Received> found;
        const auto& all = fixtures->received();
        for (int i = mark; i < all.size(); ++i) {
            if (all[i].typeId == typeId) {
                found.append(all[i]);
            }
        }
        return found;
    }

    bool waitFor(quint32 typeId, int count, int mark)
    {
        return QTest::qWaitFor([&] { return arrived(typeId, mark).size() >= count; }, WaitMs);
    }

    int mark() const { return int(fixtures->received().size()); }

    // Sends a request of its own and waits for its answer: the answers to what was sent or
    // released before it have been handled by then.
    bool fence()
    {
        bool answered = false;
        m_fenceSender.send(tl::Ptr<tl::bot::TLPStopBot>::create(0xfe),
                           cvd::rpc::RpcCallbackEx<tl::CVLVoid>::create(
                               [&answered](const tl::CVLVoid&) { answered = true; }),
                           {5000, 3}, 0);
        return QTest::qWaitFor([&answered] { return answered; }, WaitMs);
    }

    // The request's bytes from its constructor id on, without the zero units that pad the body
    // of a request inside an organization request.
    static QByteArray bytesOf(const cvd::devserver::FixtureTable::Received& received, qint32 length)
    {
        const tl::core::TLstream& body = *received.body;
        const qint32 from = body.readCursor();
        const QByteArray all(reinterpret_cast<const char*>(body.constData() + from),
                             (body.size() - from) * 4);
        if (all.mid(length).count('\0') != all.size() - qMin(length, qint32(all.size()))) {
            return all;
        }
        return all.left(length);
    }

    RigPlatform platform;
    cvd::devserver::DevServer server;
    DeploymentOverride deployment;
    std::unique_ptr<cvd::devserver::FixtureTable> fixtures;
    std::unique_ptr<cvd::net::NetworkServiceImpl> service;
    RecordingHost host;
    std::unique_ptr<cvd::base::CVAppManager> manager;
    RecordingUi ui;

private:
    class FenceSender : public cvd::rpc::RpcSenderInContext
    {
    public:
        cvd::IOrganizationContext* context() const override { return cvd::base::activeContext(); }
    };
    FenceSender m_fenceSender;
};

// Wire pieces for the expected bytes.
namespace wire {

using cvd::testing::le32;
using cvd::testing::le64;

inline QByteArray str(const QByteArray& text)
{
    QByteArray out(1, char(text.size()));
    out += text;
    while (out.size() % 4 != 0) {
        out += '\0';
    }
    return out;
}

inline QByteArray boolean(bool value)
{
    return le32(value ? 0x997275b5 : 0xbc799737);
}

inline QByteArray vector(int count, const QByteArray& items = {})
{
    return le32(0x1cb5c415) + le32(quint32(count)) + items;
}

} // namespace wire
