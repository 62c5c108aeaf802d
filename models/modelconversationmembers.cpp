/*
 * Limits the users to members of the followed conversation and adds two roles worked out from it
 * on each read. Reading the user id goes back through data() with another role, which ends in the
 * base class.
 */
#include "models/modelconversationmembers.h"

#include "base/objects/cvconversationpeer.h"
#include "models/modelusers.h"

namespace cvd {

ModelConversationMembers::ModelConversationMembers(base::CVConversationPeer* conversation, QObject* parent)
    : ConversationProxyModel(conversation, Source::Users, parent)
{
    follow(conversation);
}

QVariant ModelConversationMembers::data(const QModelIndex& index, int role) const
{
    const base::CVConversationPeer* chat = conversation();
    if (role == ModelUsers::AdminRole) {
        return chat != nullptr && index.isValid() &&
               chat->isMemberAdmin(index.data(ModelUsers::UserIdRole).toLongLong());
    }
    // Without a conversation this role goes to the base class, while AdminRole above gives false.
    if (role == ModelUsers::ActionsRole && chat != nullptr && index.isValid()) {
        const qint64 userId = index.data(ModelUsers::UserIdRole).toLongLong();
        // Both tests must hold, so an administrator who is neither creator nor the user gets
        // actions.
        return userId != selfUserId() && chat->memberRole(userId) != base::CVConversationPeer::Creator;
    }
    return ConversationProxyModel::data(index, role);
}

bool ModelConversationMembers::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const base::CVConversationPeer* chat = conversation();
    return chat != nullptr &&
           chat->hasMember(
               sourceModel()->index(sourceRow, 0, sourceParent).data(ModelUsers::UserIdRole).toLongLong());
}

} // namespace cvd
