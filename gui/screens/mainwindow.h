#pragma once

#include "gui/screens/overlaylayer.h"
#include "platform/frame/sysmainwindow.h"

#include <QPointer>

class QAction;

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
    // The update item: its text follows the updater, triggering it checks or installs.
    QAction* updatesAction() const { return m_updatesAction; }

    // The user's input anywhere in the program, and the program's activation, evaluate the online
    // presence at once (input only while the user is not reported online).
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // The updater's reports: its state, the download, a version this one cannot update to, and a
    // downloaded update ready to install.
    void onUpdaterStateChanged(int state);
    void onUpdaterDownloadProgress(qint64 bytesLoaded, qint64 bytesTotal);
    void showNewVersionNotification(const QString& version);
    void askAboutUpdate(const QString& version, bool isMandatoryUpdate);
    // Installs a ready update, else checks, telling the outcome in a box.
    void onUpdateAction();
    // Restores, shows, activates, raises and focuses the window.
    void showFromTray();

signals:
    // The window was activated or deactivated, shown, hidden, minimized or restored.
    void stateChanged();
    // What the window asks of the updater and the desktop; the program connects them.
    void updateCheckRequested();
    void updateInstallRequested();
    void productWebSiteRequested();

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
    void updateTrayTexts();

    QPointer<OverlayLayer> m_overlay;
    QAction* m_updatesAction;
    int m_updaterState = 0;
    qint64 m_bytesLoaded = 0;
    qint64 m_bytesTotal = 0;
    bool m_updateRequestedByUser = false;
};

} // namespace cvd::gui
