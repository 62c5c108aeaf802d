#pragma once

#include <QWebEnginePage>

namespace cvd::gui {

// The console's page: a new tab it opens becomes a MedicalPanelLinksHandlerWebPage on the same
// off-the-record profile, which sends its links to the desktop's browser.
class MedicalPanelWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    MedicalPanelWebPage(QWebEngineProfile* profile, QObject* parent);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
};

} // namespace cvd::gui
