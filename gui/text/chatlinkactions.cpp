#include "gui/text/chatlinkactions.h"

namespace cvd {

namespace {
ChatLinkActions* installedActions = nullptr;
} // namespace

ChatLinkActions* ChatLinkActions::current()
{
    return installedActions;
}

void ChatLinkActions::install(ChatLinkActions* actions)
{
    installedActions = actions;
}

} // namespace cvd
