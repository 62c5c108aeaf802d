#include "gui/text/botcommandlink.h"

#include "gui/text/chatlinkactions.h"

namespace cvd {

void BotCommandLink::open(qint32 button)
{
    ChatLinkActions* actions = ChatLinkActions::current();
    if (!isActingButton(button) || actions == nullptr) {
        return;
    }
    actions->sendToOpenChat(text());
}

} // namespace cvd
