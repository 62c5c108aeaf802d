#pragma once

#include "gui/text/link.h"

namespace cvd::base {

class CVPeerData;

// A button of a bot message; a click sends its value to the bot.
class KeyboardButtonLink : public Link
{
public:
    KeyboardButtonLink(CVPeerData* peer, qint64 senderId, qint32 messageId, qint32 value)
        : m_peer(peer)
        , m_senderId(senderId)
        , m_messageId(messageId)
        , m_value(value)
    {}

    LinkKind kind() const override { return LinkKind::KeyboardButton; }
    void onClick() override;
    bool equals(const Link* other) const override;

private:
    CVPeerData* m_peer;
    qint64 m_senderId;
    qint32 m_messageId;
    qint32 m_value;
};

} // namespace cvd::base
