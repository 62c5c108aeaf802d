/*
 * A web page that takes the pinned certificates and answers a request for a new browser tab with a
 * links page on its own profile, owned by this page.
 */
#include "gui/medical/medicalpanelwebpage.h"

#include "gui/medical/medicalpanellinkshandlerwebpage.h"
#include "gui/startup/pinnedcertificates.h"

namespace cvd::gui {

MedicalPanelWebPage::MedicalPanelWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    acceptPinnedCertificates(this);
}

QWebEnginePage* MedicalPanelWebPage::createWindow(WebWindowType type)
{
    if (type == WebBrowserTab) {
        return new MedicalPanelLinksHandlerWebPage(profile(), this);
    }
    return QWebEnginePage::createWindow(type);
}

} // namespace cvd::gui
