/*
 * Puts the main window's icon on Qt's system tray and passes activations to the window as int
 * reasons.
 */
#include "gui/screens/systemtrayicon.h"

#include "gui/screens/mainwindow.h"

namespace cvd::gui {

std::unique_ptr<TrayIcon> SystemTrayIcon::create(MainWindow* window)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return nullptr;
    }
    return std::make_unique<SystemTrayIcon>(window);
}

SystemTrayIcon::SystemTrayIcon(MainWindow* window)
    : m_icon(window)
{
    // With the window as context object, Qt drops the handler when the window goes.
    QObject::connect(
        &m_icon, &QSystemTrayIcon::activated, window,
        [window](QSystemTrayIcon::ActivationReason reason) { window->onTrayIconActivated(int(reason)); });
}

} // namespace cvd::gui
