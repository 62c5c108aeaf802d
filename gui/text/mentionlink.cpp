#include "gui/text/mentionlink.h"

#include "gui/text/chatlinkactions.h"

namespace cvd {

void MentionLink::open(qint32 button)
{
    ChatLinkActions* actions = ChatLinkActions::current();
    if (!isActingButton(button) || actions == nullptr) {
        return;
    }
    actions->resolveAlias(text().mid(1));
}

} // namespace cvd
