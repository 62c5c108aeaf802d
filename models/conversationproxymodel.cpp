#include "models/conversationproxymodel.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/peerchangeflags.h"
#include "models/modelusers.h"

namespace cvd {

namespace {

base::Context* contextOf(const base::CVConversationPeer* conversation)
{
    return conversation != nullptr ? conversation->context() : nullptr;
}

} // namespace

ConversationProxyModel::ConversationProxyModel(base::CVConversationPeer* conversation, Source source,
                                               QObject* parent)
    : UsersProxyModel(parent)
    , base::ContextMember(contextOf(conversation))
    , m_source(source)
{
    setFilterCaseSensitivity(Qt::CaseSensitive);
}

void ConversationProxyModel::follow(base::CVConversationPeer* conversation)
{
    m_conversation = conversation;
    base::Context* context = contextOf(conversation);
    QAbstractItemModel* source = nullptr;
    if (context != nullptr) {
        const base::ContextModels& models = context->models();
        source = m_source == Source::Users ? models.users.get() : models.usersSearch.get();
    }
    if (source != sourceModel()) {
        setSourceModel(source);
    }
    setContext(context);
    invalidateFilter();
}

void ConversationProxyModel::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    if (peer != nullptr && peer == m_conversation && (flags & base::PeerChange::Members) != 0) {
        invalidate();
    }
}

void ConversationProxyModel::onContextCleared()
{
    m_conversation = nullptr;
    invalidateFilter();
}

void ConversationProxyModel::onContextDestroyed()
{
    m_conversation = nullptr;
    setSourceModel(nullptr);
    base::ContextMember::onContextDestroyed();
}

qint64 ConversationProxyModel::peerUserId(const QModelIndex& index)
{
    return index.data(ModelUsers::PeerIdRole).value<base::PeerId>().id;
}

qint64 ConversationProxyModel::selfUserId() const
{
    return context() != nullptr ? model()->selfId() : 0;
}

} // namespace cvd
