/*
 * Shows the members of a conversation with their administrator state. Membership decides which
 * rows pass, and CheckedRole is worked out from the conversation on each read, so no check state
 * is kept here.
 */
#include "models/modelconversationadmins.h"

#include "base/objects/cvconversationpeer.h"
#include "models/modelusers.h"

namespace cvd {

ModelConversationAdmins::ModelConversationAdmins(base::CVConversationPeer* conversation, QObject* parent)
    : ConversationProxyModel(conversation, Source::Users, parent)
{
    follow(conversation);
}

QVariant ModelConversationAdmins::data(const QModelIndex& index, int role) const
{
    if (role == ModelUsers::CheckedRole) {
        const base::CVConversationPeer* chat = conversation();
        // Yields false rather than the base answer when there is no conversation or the index is
        // invalid.
        return chat != nullptr && index.isValid() && chat->isMemberAdmin(peerUserId(index));
    }
    return ConversationProxyModel::data(index, role);
}

Qt::ItemFlags ModelConversationAdmins::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = ConversationProxyModel::flags(index);
    if (context() != nullptr && index.isValid() &&
        index.data(ModelUsers::UserIdRole) == QVariant(selfUserId())) {
        // Only selection is taken away; the row keeps its enabled flag.
        return flags & ~Qt::ItemIsSelectable;
    }
    return flags;
}

bool ModelConversationAdmins::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const base::CVConversationPeer* chat = conversation();
    return chat != nullptr && chat->hasMember(peerUserId(sourceModel()->index(sourceRow, 0, sourceParent)));
}

} // namespace cvd
