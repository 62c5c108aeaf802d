#include "gui/text/applinkrouter.h"

namespace cvd {

namespace {
AppLinkRouter* installedRouter = nullptr;
} // namespace

AppLinkRouter* AppLinkRouter::current()
{
    return installedRouter;
}

void AppLinkRouter::install(AppLinkRouter* router)
{
    installedRouter = router;
}

} // namespace cvd
