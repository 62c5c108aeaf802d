/*
 * Sends clicked http and https links to the desktop's handler and leaves other kinds of navigation
 * to the web engine's default.
 */
#include "gui/startup/linkshandlerwebpage.h"

#include <QDesktopServices>

namespace cvd::gui {

bool LinksHandlerWebPage::isOpenable(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool LinksHandlerWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked) {
        if (isOpenable(url)) {
            QDesktopServices::openUrl(url);
        }
        // Refused for links that weren't opened too, so clicking a mailto link does nothing.
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace cvd::gui
