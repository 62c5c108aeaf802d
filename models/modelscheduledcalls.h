#pragma once

#include "base/context/contextmember.h"
#include "base/objects/peerid.h"
#include "base/objects/scheduledcall.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QMultiMap>

namespace cvd {

// The scheduled calls of a context, invitations and cancelled ones included, one row each as the
// registry announced them. The rows point into the registry, so they go when the context is
// cleared or destroyed.
class ModelScheduledCalls : public QAbstractListModel, public base::ContextMember
{
    Q_OBJECT

public:
    enum Role
    {
        PeerIdRole = Qt::UserRole,
        PeerRole = Qt::UserRole + 2,
        FilterRole = Qt::UserRole + 9,
        ScheduledCallRole = Qt::UserRole + 27,
        CallIdRole = Qt::UserRole + 31,
        PendingRequestRole = Qt::UserRole + 32,
        CancelledRole = Qt::UserRole + 33,
        TitleRole = Qt::UserRole + 34,
        StartAtRole = Qt::UserRole + 35,
    };

    explicit ModelScheduledCalls(base::Context* context, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void onScheduledCallAdded(base::meetings::ScheduledCall* call) override;
    void onScheduledCallUpdated(base::meetings::ScheduledCall* call) override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onContextCleared() override { clear(); }
    void onContextDestroyed() override;

private:
    using Key = base::meetings::ScheduledCall::Key;

    void append(base::meetings::ScheduledCall* call);
    void clear();

    QList<base::meetings::ScheduledCall*> m_rows;
    QMap<Key, qint32> m_rowByKey;
    QMultiMap<base::PeerId, qint64> m_callsByPeer;
};

} // namespace cvd
