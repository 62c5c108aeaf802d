#pragma once

#include "base/history/historyinputcommand.h"

namespace cvd::base {

class HistoryMessage;

// Gives an own message of the chat the text.
class HistoryCommandEdit : public HistoryInputCommand
{
public:
    explicit HistoryCommandEdit(HistoryMessage* target)
        : m_target(target)
    {}

    Result run(History* history, const QString& text, const QSharedPointer<tl::TLMessageMedia>& media,
               const QSharedPointer<tl::TLInputMedia>& inputMedia) override;

private:
    HistoryMessage* m_target;
};

} // namespace cvd::base
