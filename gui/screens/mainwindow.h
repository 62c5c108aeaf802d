#pragma once

#include "gui/screens/overlaylayer.h"
#include "platform/frame/sysmainwindow.h"

#include <QPointer>

namespace cvd::gui {

class CallScreen;

// The program's main window on the frameless native frame: the overlay layer its dialogs are
// shown in and its state for the application. The screens and the tray icon come with the main
// window's own subsystem.
class MainWindow : public platform::SysMainWindow
{
    Q_OBJECT

public:
    MainWindow();

    // Makes the overlay layer on first use and shows the dialog there.
    void showDialog(Dialog* dialog, bool closeOnOutsideClick, bool closeOthersFirst);
    // Null until the first dialog.
    OverlayLayer* overlayLayer() const { return m_overlay; }
    // Screen 5; null while it is not built, and no screen of this program builds it yet.
    CallScreen* callScreen() const { return nullptr; }

signals:
    // The window was activated or deactivated, shown, hidden, minimized or restored.
    void stateChanged();

protected:
    void createTrayIcon() override {}
    void updateTrayIcon() override {}
    bool isCaptionArea(const QPoint& point) override;
    void onGeometryChanged() override {}

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<OverlayLayer> m_overlay;
};

} // namespace cvd::gui
