#include "gui/web/engine/webenginepage.h"

#include "gui/web/engine/linkshandlerwebpage.h"
#include "gui/web/webview.h"
#include "net/pinnedcertificate.h"

#include <QWebEngineCertificateError>

namespace cvd::gui {

WebEnginePage::WebEnginePage(QWebEngineProfile* profile, const QStringList& pinnedCertificates,
                             bool linksToBrowser, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_linksToBrowser(linksToBrowser)
{
    connect(this, &QWebEnginePage::certificateError, this,
            [pinnedCertificates](QWebEngineCertificateError error) {
                const QList<QSslCertificate> chain = error.certificateChain();
                if (!chain.isEmpty() && net::isPinnedCertificate(chain.first(), pinnedCertificates)) {
                    error.acceptCertificate();
                } else {
                    error.rejectCertificate();
                }
            });
}

QWebEnginePage* WebEnginePage::createWindow(WebWindowType type)
{
    if (m_linksToBrowser && type == WebBrowserTab) {
        return new LinksHandlerWebPage(profile(), this);
    }
    return QWebEnginePage::createWindow(type);
}

bool WebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // The engine hands a clicked link of a scheme it cannot show to the desktop's handler of that
    // scheme, the program's own included.
    if (m_linksToBrowser && type == NavigationTypeLinkClicked && !isOpenableWebLink(url)) {
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace cvd::gui
