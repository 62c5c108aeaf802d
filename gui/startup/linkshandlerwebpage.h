#pragma once

#include <QWebEnginePage>

namespace cvd::gui {

// A window the captcha opens: a clicked web link goes to the desktop's browser instead.
class LinksHandlerWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

    // Only web addresses leave the program; any other scheme is dropped.
    static bool isOpenable(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

} // namespace cvd::gui
