#include "models/modelanonymouschatparticipants.h"

#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvchatparticipantanonymoususer.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/peerchangeflags.h"

namespace cvd {

ModelAnonymousChatParticipants::ModelAnonymousChatParticipants(QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(nullptr)
{}

void ModelAnonymousChatParticipants::setChat(base::CVConversationPeer* chat)
{
    m_chat = chat;
    if (chat != nullptr) {
        setContext(chat->context());
    }
    reload();
}

void ModelAnonymousChatParticipants::reload()
{
    beginResetModel();
    m_participants.clear();
    if (m_chat != nullptr) {
        for (const QSharedPointer<base::CVChatParticipant>& member : m_chat->members()) {
            if (base::CVChatParticipantAnonymousUser* anonymous =
                    member ? member->asAnonymousParticipant() : nullptr) {
                m_participants.append(anonymous->user());
            }
        }
    }
    endResetModel();
}

int ModelAnonymousChatParticipants::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qint32(m_participants.size());
}

QVariant ModelAnonymousChatParticipants::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_participants.size() || m_participants[index.row()] == nullptr) {
        return {};
    }
    base::anonymous::CVAnonymousUser* participant = m_participants[index.row()];
    switch (role) {
    case ParticipantRole:
        return QVariant::fromValue(static_cast<void*>(participant));
    case NameRole:
    case FilterRole:
        return participant->displayName();
    case ActionsRole:
        return !participant->isSelf();
    case AdminRole:
        return m_chat != nullptr && m_chat->isMemberAdmin(participant->id());
    default:
        return {};
    }
}

void ModelAnonymousChatParticipants::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    if (peer != nullptr && peer == m_chat && (flags & base::PeerChange::Members) != 0) {
        reload();
    }
}

void ModelAnonymousChatParticipants::onContextDestroyed()
{
    setChat(nullptr);
    base::ContextMember::onContextDestroyed();
}

} // namespace cvd
