#pragma once

#include <QWebEnginePage>

namespace cvd::gui {

// A window a page opens: a clicked web link goes to the desktop's browser instead, and the page
// goes with it.
class LinksHandlerWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

} // namespace cvd::gui
