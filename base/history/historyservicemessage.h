#pragma once

#include "base/history/historymessage.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>

namespace tl {
class TL_messageService;
class TLMessageAction;
} // namespace tl

namespace cvd::base {

// A service message of a chat (a member joined, a call ended ...): registered like a message but
// not a message item, so it carries no media.
class HistoryServiceMessage final : public HistoryMessage
{
public:
    HistoryServiceMessage(History* history, tl::TL_messageService& message);

    bool isMessage() const override { return false; }
    const tl::Ptr<tl::TLMessageAction>& action() const { return m_action; }

private:
    tl::Ptr<tl::TLMessageAction> m_action;
};

} // namespace cvd::base
