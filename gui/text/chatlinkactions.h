#pragma once

#include <QString>

namespace cvd {

// Stand-in for the API wrapper's user-name look-up and the context controller's sending, which the
// mention and bot-command links reach through it until those services are reachable from the text
// engine. A click on such a link does nothing while none is installed.
class ChatLinkActions
{
public:
    virtual ~ChatLinkActions() = default;

    // Opens the peer with that user name in the active context, or says it was not found.
    virtual void resolveAlias(const QString& alias) = 0;
    // Sends the text as a message to the chat open in the active context; nothing without one or
    // when the chat is read-only.
    virtual void sendToOpenChat(const QString& text) = 0;

    // Null when none is installed.
    static ChatLinkActions* current();
    // The actions stay the caller's; null uninstalls.
    static void install(ChatLinkActions* actions);
};

} // namespace cvd
