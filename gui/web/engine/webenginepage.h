#pragma once

#include <QStringList>
#include <QWebEnginePage>

namespace cvd::gui {

// The page of an EngineWebView: certificate errors accepted for pinned certificates only, pages
// opened as browser tabs made as LinksHandlerWebPage where asked.
class WebEnginePage : public QWebEnginePage
{
    Q_OBJECT

public:
    WebEnginePage(QWebEngineProfile* profile, const QStringList& pinnedCertificates, bool linksToBrowser,
                  QObject* parent);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    bool m_linksToBrowser;
};

} // namespace cvd::gui
