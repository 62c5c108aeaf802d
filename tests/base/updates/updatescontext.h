#pragma once

#include "base/context/context.h"
#include "base/updates/transientupdateshandler.h"
#include "base/updates/userupdateshandler.h"

#include <QPair>
#include <QStringList>

// A context kind with the real user and transient handlers; its registry and cache are a log.
class UpdatesContext : public cvd::base::Context
{
public:
    UpdatesContext(qint32 id, QStringList* log)
        : m_id(id)
        , m_log(log)
    {
        setUpdatesHandlers(std::make_unique<cvd::base::UserUpdatesHandler>(this),
                           std::make_unique<cvd::base::TransientUpdatesHandler>(this));
    }

    cvd::base::UserUpdatesHandler* user() const
    {
        return static_cast<cvd::base::UserUpdatesHandler*>(userUpdatesHandler());
    }
    cvd::base::TransientUpdatesHandler* transient() const
    {
        return static_cast<cvd::base::TransientUpdatesHandler*>(transientUpdatesHandler());
    }

    qint32 organizationId() const override { return m_id; }
    bool initialize() override
    {
        m_log->append(QStringLiteral("initialize %1").arg(m_id));
        return true;
    }
    bool isTemporary() const override { return false; }
    void reload() override
    {
        m_log->append(QStringLiteral("reload %1").arg(m_id));
        startUpdates();
    }
    void cancelRequests() override {}
    bool acceptsUpdates(const tl::core::CVLObject&) const override { return true; }
    bool knowsPeer(const cvd::base::PeerId&) const override { return true; }
    void confirmReceivedMessages(cvd::base::CVPeerData* peer, qint32 maxId) override
    {
        receipts.append({peer, maxId});
    }
    void saveDataCache() override {}
    void cleanupDataCache() override {}

    // The confirmations of receipt the context sent, by peer and message id.
    QList<QPair<cvd::base::CVPeerData*, qint32>> receipts;

private:
    qint32 m_id;
    QStringList* m_log;
};
