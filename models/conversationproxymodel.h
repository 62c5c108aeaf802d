#pragma once

#include "base/context/contextmember.h"
#include "models/usersproxymodel.h"

namespace cvd::base {
class CVConversationPeer;
}

namespace cvd {

// The frame of the lists of one conversation's people: a proxy over a shared users model of the
// conversation's context, in the users order, filtered case-sensitively, re-filtered when the
// members change. The conversation belongs to the context, so its clear or end drops it.
class ConversationProxyModel : public UsersProxyModel, public base::ContextMember
{
    Q_OBJECT

public:
    base::CVConversationPeer* conversation() const { return m_conversation; }

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onContextCleared() override;
    void onContextDestroyed() override;

protected:
    enum class Source
    {
        Users,
        UsersSearch,
    };

    // Joins the conversation's context; the subclass's constructor then calls follow, so that the
    // rows pass its own filter.
    ConversationProxyModel(base::CVConversationPeer* conversation, Source source, QObject* parent);

    // Takes the conversation, its context's shared model as the source, and the context.
    void follow(base::CVConversationPeer* conversation);
    // The id of a row's user, as its PeerId gives it.
    static qint64 peerUserId(const QModelIndex& index);
    qint64 selfUserId() const;

private:
    Source m_source;
    base::CVConversationPeer* m_conversation = nullptr;
};

} // namespace cvd
