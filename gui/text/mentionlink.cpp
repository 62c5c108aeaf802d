/*
 * Looks the name up without its first character, so "@anna" resolves "anna"; other buttons do
 * nothing.
 */
#include "gui/text/mentionlink.h"

#include "gui/text/linkactions.h"

namespace cvd {

void MentionLink::open(qint32 button)
{
    LinkActions* actions = LinkActions::current();
    if (!isActingButton(button) || actions == nullptr) {
        return;
    }
    actions->resolveAlias(text().mid(1));
}

} // namespace cvd
