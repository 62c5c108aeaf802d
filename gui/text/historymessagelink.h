#pragma once

#include "base/context/messagekey.h"
#include "gui/text/link.h"

namespace cvd::base {

// The quoted message of a reply; a click opens its chat at the message.
class HistoryMessageLink : public Link
{
public:
    explicit HistoryMessageLink(const MessageKey& message)
        : m_message(message)
    {}

    LinkKind kind() const override { return LinkKind::HistoryMessage; }
    void onClick() override;
    bool equals(const Link* other) const override;

private:
    MessageKey m_message;
};

} // namespace cvd::base
