#include "gui/web/engine/linkshandlerwebpage.h"

#include "gui/web/webview.h"

#include <QDesktopServices>

namespace cvd::gui {

bool LinksHandlerWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked) {
        if (isOpenableWebLink(url)) {
            QDesktopServices::openUrl(url);
        }
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace cvd::gui
