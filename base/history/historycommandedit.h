#pragma once

#include "base/history/historyinputcommand.h"
#include "tl/core/tlptr.h"

namespace cvd::base {

class HistoryMessage;

// Gives an own message of the chat the text.
class HistoryCommandEdit : public HistoryInputCommand
{
public:
    explicit HistoryCommandEdit(HistoryMessage* target)
        : m_target(target)
    {}

    Result run(History* history, const QString& text, const tl::Ptr<tl::TLMessageMedia>& media,
               const tl::Ptr<tl::TLInputMedia>& inputMedia) override;

private:
    HistoryMessage* m_target;
};

} // namespace cvd::base
