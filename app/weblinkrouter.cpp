/*
 * Parses a clicked URL by its prefix and passes a non-empty link to the listeners; false tells the
 * caller that nothing was opened.
 */
#include "app/weblinkrouter.h"

#include "base/manager/applink.h"
#include "base/manager/applinkslistener.h"

namespace cvd {

WebLinkRouter::WebLinkRouter()
{
    AppLinkRouter::install(this);
}

WebLinkRouter::~WebLinkRouter()
{
    // A router installed later must stay in place.
    if (AppLinkRouter::current() == this) {
        AppLinkRouter::install(nullptr);
    }
}

bool WebLinkRouter::route(const QString& url)
{
    const AppLink link =
        url.startsWith(appUrlSchemePrefix(), Qt::CaseInsensitive) ? parseAppLink(url) : parseWebLink(url);
    if (link.isEmpty()) {
        return false;
    }
    AppLinksListener::openLink(link);
    return true;
}

} // namespace cvd
