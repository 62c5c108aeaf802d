/*
 * Holds the one process-wide LinkActions pointer; installing another replaces it without deleting
 * the old one.
 */
#include "gui/text/linkactions.h"

namespace cvd {

namespace {
LinkActions* installedActions = nullptr;
} // namespace

LinkActions* LinkActions::current()
{
    return installedActions;
}

void LinkActions::install(LinkActions* actions)
{
    installedActions = actions;
}

} // namespace cvd
