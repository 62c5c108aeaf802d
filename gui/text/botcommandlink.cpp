#include "gui/text/botcommandlink.h"

#include "gui/text/linkactions.h"

namespace cvd {

void BotCommandLink::open(qint32 button)
{
    LinkActions* actions = LinkActions::current();
    if (!isActingButton(button) || actions == nullptr) {
        return;
    }
    actions->sendToOpenChat(text());
}

} // namespace cvd
