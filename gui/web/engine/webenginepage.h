#pragma once

#include <QStringList>
#include <QWebEnginePage>

namespace cvd::gui {

// The page of an EngineWebView: certificate errors accepted for pinned certificates only, pages
// opened as browser tabs made as LinksHandlerWebPage where asked, and then a clicked link that is
// no web link refused.
class WebEnginePage : public QWebEnginePage
{
    Q_OBJECT

public:
    WebEnginePage(QWebEngineProfile* profile, const QStringList& pinnedCertificates, bool linksToBrowser,
                  QObject* parent);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    bool m_linksToBrowser;
};

} // namespace cvd::gui
