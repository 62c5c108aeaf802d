#pragma once

#include "gui/text/link.h"

#include <QStringList>

namespace cvd::base {

class CVPeerData;

// The submit area of a bot message's multiple-choice form; a click sends the checked options.
class MultiChoiceItemLink : public Link
{
public:
    MultiChoiceItemLink(CVPeerData* peer, qint64 senderId, qint32 messageId, const QStringList& choices)
        : m_peer(peer)
        , m_senderId(senderId)
        , m_messageId(messageId)
        , m_choices(choices)
    {}

    LinkKind kind() const override { return LinkKind::MultiChoiceItem; }
    void onClick() override;
    bool equals(const Link* other) const override;

private:
    CVPeerData* m_peer;
    qint64 m_senderId;
    qint32 m_messageId;
    QStringList m_choices;
};

} // namespace cvd::base
