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
        // The tab shows nothing: once its link is handed over it goes, not with the page that
        // opened it. Later: the engine is still inside this request.
        deleteLater();
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace cvd::gui
