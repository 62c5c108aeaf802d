#include "gui/startup/recaptchawebpage.h"

#include "gui/startup/linkshandlerwebpage.h"
#include "gui/startup/pinnedcertificates.h"

namespace cvd::gui {

RecaptchaWebPage::RecaptchaWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    acceptPinnedCertificates(this);
}

QWebEnginePage* RecaptchaWebPage::createWindow(WebWindowType type)
{
    if (type == WebBrowserTab) {
        return new LinksHandlerWebPage(profile(), this);
    }
    return QWebEnginePage::createWindow(type);
}

} // namespace cvd::gui
