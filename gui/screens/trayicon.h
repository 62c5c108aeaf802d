#pragma once

#include <QIcon>
#include <QString>

class QMenu;

namespace cvd::gui {

// The icon in the system's tray as the main window drives it; SystemTrayIcon puts it on the
// desktop's tray. Activations come back through MainWindow::onTrayIconActivated.
class TrayIcon
{
public:
    virtual ~TrayIcon() = default;

    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual QString toolTip() const = 0;
    // Not owned.
    virtual void setContextMenu(QMenu* menu) = 0;
    virtual void show() = 0;

protected:
    TrayIcon() = default;
    TrayIcon(const TrayIcon&) = default;
    TrayIcon& operator=(const TrayIcon&) = default;
};

} // namespace cvd::gui
