#pragma once

#include "gui/screens/trayicon.h"

#include <QSystemTrayIcon>

namespace cvd::gui {

class MainWindow;

// The tray icon on Qt's system tray (the StatusNotifierItem protocol on Linux desktops).
class SystemTrayIcon : public TrayIcon
{
public:
    // Null when the system has no tray.
    static std::unique_ptr<TrayIcon> create(MainWindow* window);

    explicit SystemTrayIcon(MainWindow* window);

    void setIcon(const QIcon& icon) override { m_icon.setIcon(icon); }
    void setToolTip(const QString& text) override { m_icon.setToolTip(text); }
    QString toolTip() const override { return m_icon.toolTip(); }
    void setContextMenu(QMenu* menu) override { m_icon.setContextMenu(menu); }
    void show() override { m_icon.show(); }

private:
    QSystemTrayIcon m_icon;
};

} // namespace cvd::gui
