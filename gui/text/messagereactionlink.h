#pragma once

#include "gui/text/link.h"

#include <QString>

namespace cvd::base {

class CVPeerData;

// A reaction badge of a message; a click adds or takes away the reaction. The reaction is a
// string of the message's reaction list, compared by its address.
class MessageReactionLink : public Link
{
public:
    // Keeps its own copy of the reaction: the message's list may be replaced before the click.
    MessageReactionLink(CVPeerData* peer, qint32 messageId, QString reaction)
        : m_peer(peer)
        , m_messageId(messageId)
        , m_reaction(std::move(reaction))
    {}

    LinkKind kind() const override { return LinkKind::MessageReaction; }
    void onClick() override;
    bool equals(const Link* other) const override;

private:
    CVPeerData* m_peer;
    qint32 m_messageId;
    QString m_reaction;
};

} // namespace cvd::base
