#pragma once

#include "base/manager/screenid.h"
#include "gui/screens/overlaylayer.h"
#include "gui/widgets/animatedvalue.h"
#include "platform/frame/sysmainwindow.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace cvd {
class SingleQueuedCall;
}

namespace cvd::base {
class Context;
}

namespace cvd::gui {

class AbstractScreen;
class CallScreen;
class MainScreen;
class TitleBar;
class TrayIcon;

// The program's only top-level window on the frameless native frame: the title bar, one screen
// at a time below it, the overlay layer its dialogs are shown in, the tray icon and the placement
// the next start restores.
class MainWindow : public platform::SysMainWindow
{
    Q_OBJECT

public:
    static constexpr int ScreenCount = int(ScreenId::WaitingRoom) + 1;

    // Builds the screen of an id. The context is the active one, null while none is active; a
    // factory for the home screen and those after it is asked only with a context.
    using ScreenFactory = std::function<AbstractScreen*(MainWindow* window, base::Context* context)>;
    // The screens that live in other folders (the sign-in screen, the home, call and waiting-room
    // screens) are registered here at start-up; a registered factory takes the place of the
    // window's own screen of that id. An empty factory removes the registration.
    static void setScreenFactory(ScreenId id, ScreenFactory factory);

    // The tray icon of the system's tray; null where there is none.
    using TrayIconFactory = std::function<std::unique_ptr<TrayIcon>(MainWindow* window)>;
    static void setTrayIconFactory(TrayIconFactory factory);

    static constexpr int CompactWidth = 700;
    static constexpr int MinimumWidth = 450;
    static constexpr int MinimumHeight = 650;
    static constexpr int DefaultWidth = 1000;
    static constexpr int DefaultHeight = 700;
    static constexpr int TitleBarHeight = 30;
    static constexpr int SlideMs = 300;
    static constexpr int LockFadeMs = 250;
    static constexpr int PlacementDelayMs = 2000;
    // After a screen switch and its slide, the heap's freed pages go back to the system.
    static constexpr int ReleaseMemoryDelayMs = 1500;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The built screen of an id, built on first use; null for -1, for an unknown id and for ids
    // 3 to 6 without an active context.
    AbstractScreen* screen(ScreenId id);
    void switchToScreen(ScreenId id);
    // None before the first switch and after closeAllScreens.
    std::optional<ScreenId> currentScreenId() const { return m_currentScreenId; }
    AbstractScreen* currentScreen() const;
    // The main and call screens when built; the waiting room, built on first use with an active
    // context.
    MainScreen* mainScreen() const;
    CallScreen* callScreen() const;
    AbstractScreen* waitingRoomScreen();
    // 0 wide, 1 compact (narrower than 700).
    int layoutMode() const { return m_layoutMode; }
    TitleBar* titleBar() const { return m_titleBar; }
    // Drops the badge, the overlay and every screen; the next switch builds fresh ones.
    void closeAllScreens();

    // Makes the overlay layer on first use and shows the dialog there. While the lock screen
    // shows, the dialog waits for it to go, as do those open when it came.
    void showDialog(Dialog* dialog, OutsideClick outsideClick, OtherDialogs otherDialogs);
    // A question of the lock screen itself (log out, quit), shown over it.
    void showOverLock(Dialog* dialog);
    // A box without buttons; a non-empty id that is already shown is not shown twice.
    void showErrorBox(const QString& text, const QString& dialogId);
    void showMessageBox(const QString& text, const QString& dialogId);
    // Null until the first dialog.
    OverlayLayer* overlayLayer() const { return m_overlay; }

    // Applies the stored placement before the first show (defaults where it does not fit).
    void restorePlacement();
    // The unread counters are refreshed once in the next event-loop turn.
    void requestUnreadRefresh();

    // The tray: null where the system has none. The update item's text follows the updater.
    TrayIcon* trayIcon() const { return m_trayIcon.get(); }
    QMenu* trayMenu() const { return m_trayMenu; }
    QAction* updatesAction() const { return m_updatesAction; }
    QAction* notificationsAction() const { return m_notificationsAction; }
    int trayPulse() const { return m_trayPulse.value(); }
    void updateTrayTexts();
    // A message notification was shown: the tray badge fades in.
    void fadeInTrayBadge();
    // What the tray's current picture would be for the given pulse and count (normal variant).
    QPixmap trayPicture() const { return m_trayPicture; }

    // The user's input anywhere in the program, and the program's activation, evaluate the online
    // presence at once (input only while the user is not reported online).
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void showNewVersionNotification(const QString& version);
    void askAboutClose();
    void askAboutUpdate(const QString& version, bool isMandatoryUpdate);
    void onUpdaterStateChanged(int state);
    void onUpdaterDownloadProgress(qint64 bytesLoaded, qint64 bytesTotal);
    void changeLayoutMode();
    // Restores, shows, activates, raises and focuses the window.
    void showFromTray();
    void savePlacement();
    void handleUnreadCounterUpdated();
    // 1 is the context menu's reason (a right click), which opens the menu by itself.
    void onTrayIconActivated(int reason);
    void switchNotifications();
    // Installs a ready update, else checks, telling the outcome in a box.
    void onUpdateAction();

signals:
    // The window was activated or deactivated, shown, hidden, minimized or restored.
    void stateChanged();
    // What the window asks of the updater, the desktop and the application; the program connects
    // them.
    void updateCheckRequested();
    void updateInstallRequested();
    void productWebSiteRequested();
    void aboutRequested(cvd::gui::OutsideClick outsideClick);

protected:
    void createTrayIcon() override;
    void updateTrayIcon() override;
    bool isCaptionArea(const QPoint& point) override;
    void onGeometryChanged() override;

    // Tab and Shift+Tab stop only at controls that take the focus themselves: the screens and
    // views that hand their focus on to a child are passed over, not turned into a jump there.
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct HeldDialog
    {
        QPointer<Dialog> dialog;
        OutsideClick outsideClick = OutsideClick::Closes;
        OtherDialogs otherDialogs = OtherDialogs::Kept;
    };

    AbstractScreen* buildScreen(ScreenId id);
    void prepareSignIn();
    // The lock screen keeps the program's other windows and dialogs out of sight (the call goes
    // on) and brings them back after the unlock.
    void coverForLock();
    void uncoverAfterLock();
    void dropHeldDialogs();
    QRect screenGeometry() const;
    void layoutScreens();
    void onWidthAnimationStep();
    void toggleExtendedLog();
    void setTrayPulse(bool on);
    static TrayIconFactory& trayIconFactoryRef();

    int m_layoutMode = 0;
    int m_wideWidth = DefaultWidth;
    AnimatedValue<int> m_widthAnimation;
    AnimatedValue<int> m_trayPulse;
    AnimatedValue<int> m_trayBadgeOpacity;
    bool m_placementRestored = false;
    QTimer m_placementTimer;
    QTimer m_releaseMemoryTimer;
    std::optional<ScreenId> m_currentScreenId;
    QAction* m_updatesAction = nullptr;
    QAction* m_notificationsAction = nullptr;
    QMenu* m_trayMenu = nullptr;
    bool m_updateRequestedByUser = false;
    int m_updaterState = 0;
    qint64 m_bytesLoaded = 0;
    qint64 m_bytesTotal = 0;
    std::unique_ptr<SingleQueuedCall> m_unreadRefresh;
    TitleBar* m_titleBar = nullptr;
    std::array<QPointer<AbstractScreen>, ScreenCount> m_screens;
    QPointer<OverlayLayer> m_overlay;
    QPointer<OverlayLayer> m_lockOverlay;
    bool m_overlayHiddenByLock = false;
    QList<QPointer<QWidget>> m_hiddenByLock;
    QList<HeldDialog> m_heldDialogs;
    std::unique_ptr<TrayIcon> m_trayIcon;
    QPixmap m_trayPicture;
    // What the tray shows: its opacity step, the badge's opacity and count, the images.
    QList<qint64> m_trayShown;
    QString m_newVersion;
};

} // namespace cvd::gui
