#pragma once

#include "base/context/contextmember.h"
#include "base/objects/peerid.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>

namespace cvd::base {
class CVConversationPeer;
}

namespace cvd {

// The channels the server lists in the context's organization. The channels page fills it from
// the directory; afterwards the listed-state changes add and remove channels by themselves.
class ModelListedChannels : public QAbstractListModel, public base::ContextMember
{
    Q_OBJECT

public:
    enum Role
    {
        PeerIdRole = Qt::UserRole,
        ChannelIdRole = Qt::UserRole + 1,
        ChannelRole = Qt::UserRole + 2,
        CurrentRole = Qt::UserRole + 6,
        ObjectRole = Qt::UserRole + 31,
        TitleRole = Qt::UserRole + 32,
    };

    explicit ModelListedChannels(base::Context* context);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // A channel already shown keeps its one row.
    void addChannel(base::CVConversationPeer* channel);
    void removeChannel(base::CVConversationPeer* channel);

    void onContextCleared() override;
    void onContextDestroyed() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

private:
    QMap<base::PeerId, qint32> m_rowByPeer;
    QList<base::CVConversationPeer*> m_rows;
};

} // namespace cvd
