#pragma once

#include "models/conversationproxymodel.h"

namespace cvd {

// The loaded members of a conversation, over the context's users: with the administrator mark
// (AdminRole) and row actions for everyone but the signed-in user and the creator.
class ModelConversationMembers : public ConversationProxyModel
{
    Q_OBJECT

public:
    explicit ModelConversationMembers(base::CVConversationPeer* conversation, QObject* parent = nullptr);

    // Follows another conversation, in its own context.
    void setPeer(base::CVConversationPeer* conversation) { follow(conversation); }

    QVariant data(const QModelIndex& index, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace cvd
