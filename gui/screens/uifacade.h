#pragma once

#include "core/cvsingleton.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QScreen;

namespace cvd::gui {

// The one door through which start-up, the contexts and the API wrapper reach the screens.
// The main window is handed over by the screens when they make it; until then there is none.
class UiFacade : public QObject, public CVSingleton<UiFacade>
{
    Q_OBJECT

public:
    // Null when there is no main window.
    QWidget* mainWindow() const { return m_mainWindow; }
    void setMainWindow(QWidget* window);
    // The main window's screen, null without a main window.
    QScreen* screen() const;
    // True when the main window exists and is hidden or minimized.
    bool isMainWindowHidden() const;

private:
    friend class CVSingleton<UiFacade>;
    UiFacade() = default;

    QPointer<QWidget> m_mainWindow;
};

} // namespace cvd::gui
