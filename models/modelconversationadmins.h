#pragma once

#include "models/conversationproxymodel.h"

namespace cvd {

// Every loaded member of a conversation, checked when an administrator; the signed-in user's
// own row cannot be selected.
class ModelConversationAdmins : public ConversationProxyModel
{
    Q_OBJECT

public:
    explicit ModelConversationAdmins(base::CVConversationPeer* conversation, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace cvd
