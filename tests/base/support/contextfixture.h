#pragma once

#include "base/context/context.h"
#include "base/context/contextmember.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvpeerdata.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>

// A context of one organization with nothing behind it: no requests, a cache never initialised,
// every update taken.
class TestContext : public cvd::base::Context
{
public:
    explicit TestContext(qint32 organizationId = 7, bool temporary = false)
        : m_organizationId(organizationId)
        , m_temporary(temporary)
    {}

    qint32 organizationId() const override { return m_organizationId; }
    bool initialize() override { return true; }
    bool isTemporary() const override { return m_temporary; }
    void reload() override {}
    void cancelRequests() override {}
    bool acceptsUpdates(const tl::core::CVLObject&) const override { return true; }
    bool knowsPeer(const cvd::base::PeerId& peer) const override { return model()->peer(peer) != nullptr; }
    void saveDataCache() override {}
    void cleanupDataCache() override {}
    void notifyOrganizationUpdated() override { ++organizationUpdates; }
    cvd::base::CVOrganization* organization() const override { return m_organization; }
    // The organization, with its roles, that the context answers for; none unless a test gives one.
    void setOrganization(cvd::base::CVOrganization* organization) { m_organization = organization; }

    int organizationUpdates = 0;

private:
    qint32 m_organizationId;
    bool m_temporary;
    cvd::base::CVOrganization* m_organization = nullptr;
};

// A member that records the peer changes and additions it hears.
class RecordingMember : public cvd::base::ContextMember
{
public:
    using cvd::base::ContextMember::ContextMember;

    void onPeerUpdated(cvd::base::CVPeerData* peer, quint32 flags) override { updates.append({peer, flags}); }
    void onUserAdded(cvd::base::CVUser* user) override { added.append(user); }
    void onPeerInfoUpdated(quint64 value) override { infos.append(value); }
    void onContextCleared() override { ++cleared; }

    // Delivers the coalesced peer changes of this turn.
    QList<QPair<cvd::base::CVPeerData*, quint32>> takeUpdates()
    {
        QCoreApplication::processEvents();
        return std::exchange(updates, {});
    }

    QList<QPair<cvd::base::CVPeerData*, quint32>> updates;
    QList<cvd::base::CVUser*> added;
    QList<quint64> infos;
    int cleared = 0;
};

struct ContextFixture
{
    TestContext context;
    RecordingMember member{&context};

    cvd::base::ContextModel* model() { return context.model(); }
};
