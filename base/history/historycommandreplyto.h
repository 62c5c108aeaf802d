#pragma once

#include "base/history/historyinputcommand.h"
#include "tl/core/tlptr.h"

namespace cvd::base {

class HistoryMessage;

// Sends the text as a reply to a message of the chat.
class HistoryCommandReplyTo : public HistoryInputCommand
{
public:
    explicit HistoryCommandReplyTo(HistoryMessage* target)
        : m_target(target)
    {}

    Result run(History* history, const QString& text, const tl::Ptr<tl::TLMessageMedia>& media,
               const tl::Ptr<tl::TLInputMedia>& inputMedia) override;

private:
    HistoryMessage* m_target;
};

} // namespace cvd::base
