#pragma once

#include "base/context/contextmember.h"
#include "base/objects/peerid.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QMultiMap>

namespace cvd {

// The recent calls of a context, one row each as the registry announced them. The rows point
// into the registry, so they go when the context is cleared or destroyed.
class ModelRecentCalls : public QAbstractListModel, public base::ContextMember
{
    Q_OBJECT

public:
    enum Role
    {
        PeerIdRole = Qt::UserRole,
        PeerRole = Qt::UserRole + 2,
        FilterRole = Qt::UserRole + 9,
        RecentCallRole = Qt::UserRole + 28,
        CallIdRole = Qt::UserRole + 31,
        TitleRole = Qt::UserRole + 32,
        OutgoingRole = Qt::UserRole + 33,
        StartedRole = Qt::UserRole + 34,
        CreatedAtRole = Qt::UserRole + 35,
        // The length of the call in seconds.
        DurationRole = Qt::UserRole + 36,
    };

    explicit ModelRecentCalls(base::Context* context, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void onRecentCallAdded(base::RecentCall* call) override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onContextCleared() override { clear(); }
    void onContextDestroyed() override;

private:
    void clear();

    QList<base::RecentCall*> m_rows;
    QMap<qint64, qint32> m_rowByCall;
    QMultiMap<base::PeerId, qint64> m_callsByPeer;
};

} // namespace cvd
