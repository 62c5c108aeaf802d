#pragma once

#include <QWebEnginePage>

namespace cvd::gui {

// The captcha's page: a new tab it opens becomes a LinksHandlerWebPage, which sends its links
// to the desktop's browser.
class RecaptchaWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    RecaptchaWebPage(QWebEngineProfile* profile, QObject* parent);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
};

} // namespace cvd::gui
