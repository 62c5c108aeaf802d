/*
 * Turns membership into row state: data() answers CheckedRole from the conversation, and flags()
 * reads that role back through the index, so the check mark and the disabled row rest on one
 * answer.
 */
#include "models/modelconversationaddmembers.h"

#include "base/objects/cvconversationpeer.h"
#include "models/modelusers.h"

namespace cvd {

ModelConversationAddMembers::ModelConversationAddMembers(base::CVConversationPeer* conversation,
                                                         QObject* parent)
    : ConversationProxyModel(conversation, Source::UsersSearch, parent)
{
    follow(conversation);
}

QVariant ModelConversationAddMembers::data(const QModelIndex& index, int role) const
{
    const base::CVConversationPeer* chat = conversation();
    // With no conversation or an invalid index the role falls through to the base class.
    if (role == ModelUsers::CheckedRole && chat != nullptr && index.isValid()) {
        return chat->hasMember(peerUserId(index));
    }
    return ConversationProxyModel::data(index, role);
}

Qt::ItemFlags ModelConversationAddMembers::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = ConversationProxyModel::flags(index);
    if (index.isValid() && index.data(ModelUsers::CheckedRole).toBool()) {
        return flags & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    return flags;
}

bool ModelConversationAddMembers::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // The null test comes first: without a conversation no row is offered.
    return conversation() != nullptr && isOfferedPerson(sourceRow, sourceParent);
}

} // namespace cvd
