#pragma once

#include "base/context/contextmember.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd::base {
class CVConversationPeer;
namespace anonymous {
class CVAnonymousUser;
}
} // namespace cvd::base

namespace cvd {

// The anonymous participants of an anonymous chat, copied from its loaded members and copied
// again whenever they change. The chat belongs to its context, so its clear or end drops it.
class ModelAnonymousChatParticipants : public QAbstractListModel, public base::ContextMember
{
    Q_OBJECT

public:
    enum Role
    {
        ParticipantRole = Qt::UserRole + 5,
        NameRole = Qt::UserRole + 8,
        FilterRole = Qt::UserRole + 9,
        ActionsRole = Qt::UserRole + 30,
        AdminRole = Qt::UserRole + 31,
    };

    explicit ModelAnonymousChatParticipants(QObject* parent = nullptr);

    void setChat(base::CVConversationPeer* chat);
    base::CVConversationPeer* chat() const { return m_chat; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onContextCleared() override { setChat(nullptr); }
    void onContextDestroyed() override;

private:
    void reload();

    base::CVConversationPeer* m_chat = nullptr;
    QList<base::anonymous::CVAnonymousUser*> m_participants;
};

} // namespace cvd
