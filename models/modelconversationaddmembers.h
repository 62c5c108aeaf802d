#pragma once

#include "models/conversationproxymodel.h"

namespace cvd {

// The people who can be added to a conversation: contacts filtered case-sensitively by the
// typed text, then the people the server found; members are checked and disabled.
class ModelConversationAddMembers : public ConversationProxyModel
{
    Q_OBJECT

public:
    explicit ModelConversationAddMembers(base::CVConversationPeer* conversation, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace cvd
