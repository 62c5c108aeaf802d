#pragma once

#include "base/history/historyinputcommand.h"

namespace cvd::base {

// Sends the text as a new message of the chat.
class HistoryCommandSendMessage : public HistoryInputCommand
{
public:
    Result run(History* history, const QString& text, const QSharedPointer<tl::TLMessageMedia>& media,
               const QSharedPointer<tl::TLInputMedia>& inputMedia) override;
};

} // namespace cvd::base
