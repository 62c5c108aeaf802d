#pragma once

#include "base/history/historyinputcommand.h"
#include "tl/core/tlptr.h"

namespace cvd::base {

// Sends the text as a new message of the chat. A text longer than the server takes is not sent:
// the composer asks whether it goes as a document or in parts.
class HistoryCommandSendMessage : public HistoryInputCommand
{
public:
    Result run(History* history, const QString& text, const tl::Ptr<tl::TLMessageMedia>& media,
               const tl::Ptr<tl::TLInputMedia>& inputMedia) override;
    Result runAwaitingPreview(History* history, const QString& text, const QString& url) override;

    // The text in messages of at most the server's length, never splitting a character; the
    // media go with the first.
    static void sendInParts(History* history, const QString& text, const tl::Ptr<tl::TLMessageMedia>& media,
                            const tl::Ptr<tl::TLInputMedia>& inputMedia);
    // The text as a text document.
    static void sendAsDocument(History* history, const QString& text);
};

} // namespace cvd::base
