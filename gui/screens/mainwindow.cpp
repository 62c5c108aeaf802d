/*
 * Drives the main window: which screen is showing, which dialogs may appear over it, where the
 * window sits and how closing it is handled. Screens are built lazily by screen(), from a
 * registered factory first and a built-in class second, and kept in m_screens until a startup
 * screen or closeAllScreens() drops them. switchToScreen() is the hub: it changes
 * m_currentScreenId, animates the change and hides or restores other windows around the lock
 * screen. showDialog() reads the same id to decide whether a dialog is shown or held. Geometry
 * changes flow through layoutScreens() to the screens, and through a delayed timer to the stored
 * settings.
 */
#include "gui/screens/mainwindow.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "core/applog.h"
#include "core/freedmemory.h"
#include "core/globalconfig.h"
#include "core/singlequeuedcall.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/dummyscreen.h"
#include "gui/screens/emptyscreen.h"
#include "gui/screens/home/homescreen.h"
#include "gui/screens/lockscreen.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/titlebar.h"
#include "gui/screens/trayicon.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMap>
#include <QScreen>
#include <QShortcut>

namespace cvd::gui {

namespace {

// The map is created on the first call, so a factory can be registered before any window exists
// and whatever the order in which other static objects are initialized.
QMap<ScreenId, MainWindow::ScreenFactory>& screenFactories()
{
    static QMap<ScreenId, MainWindow::ScreenFactory> factories;
    return factories;
}

void logWarning(const char* text)
{
    log(nullptr, LogLevel::Warn, 0, text);
}

// Null covers two cases, no manager and a manager without an active context; callers need not tell
// them apart.
base::Context* activeContext()
{
    const base::CVAppManager* manager = base::CVAppManager::instance();
    return manager != nullptr ? manager->activeContext() : nullptr;
}

void stopApplication()
{
    if (base::CVAppManager* manager = base::CVAppManager::instance()) {
        manager->stop(AppExitReasons::UserQuit);
    }
}

} // namespace

// Registering an id again replaces its earlier factory. A screen that is already built stays as it
// is, because factories are consulted only when buildScreen() runs.
void MainWindow::setScreenFactory(ScreenId id, ScreenFactory factory)
{
    if (factory) {
        screenFactories().insert(id, std::move(factory));
    } else {
        screenFactories().remove(id);
    }
}

MainWindow::TrayIconFactory& MainWindow::trayIconFactoryRef()
{
    static TrayIconFactory factory;
    return factory;
}

void MainWindow::setTrayIconFactory(TrayIconFactory factory)
{
    trayIconFactoryRef() = std::move(factory);
}

// The slot behind m_unreadRefresh is named by a string, which the compiler does not check:
// renaming handleUnreadCounterUpdated() means changing the string too.
MainWindow::MainWindow(QWidget* parent)
    : SysMainWindow(parent)
    , m_widthAnimation(0, easeLinear, [this] { onWidthAnimationStep(); })
    , m_trayPulse(0, easeLinear, [this] { updateTrayIcon(); })
    , m_trayBadgeOpacity(30, easeLinear, [this] { updateTrayIcon(); })
    , m_unreadRefresh(std::make_unique<SingleQueuedCall>(this, "handleUnreadCounterUpdated"))
    , m_titleBar(new TitleBar(this))
{
    // Starting a running single-shot timer begins its interval anew, so a drag that moves the
    // window a hundred times leads to one save, 2000 ms after the last move.
    m_placementTimer.setSingleShot(true);
    m_placementTimer.setInterval(PlacementDelayMs);
    connect(&m_placementTimer, &QTimer::timeout, this, &MainWindow::savePlacement);
    m_releaseMemoryTimer.setSingleShot(true);
    m_releaseMemoryTimer.setInterval(ReleaseMemoryDelayMs);
    connect(&m_releaseMemoryTimer, &QTimer::timeout, this, [] { releaseFreedMemory(); });
    m_updatesAction = new QAction(this);
    connect(m_updatesAction, &QAction::triggered, this, &MainWindow::onUpdateAction);
    m_notificationsAction = new QAction(this);
    connect(m_notificationsAction, &QAction::triggered, this, &MainWindow::switchNotifications);
    // With these two attributes Qt does not clear the window before painting, so the paint code
    // has to cover the whole area it is asked for, or old pixels stay visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QCoreApplication::applicationName());
    // What names the window on the accessibility bus while it is minimized.
    setWindowIconText(windowTitle());
    // The application-wide context lets the shortcut work while another window of the program is
    // the active one.
    auto* extendedLog = new QShortcut(QKeySequence(QStringLiteral("CTRL+SHIFT+X")), this);
    extendedLog->setContext(Qt::ApplicationShortcut);
    connect(extendedLog, &QShortcut::activated, this, &MainWindow::toggleExtendedLog);
    auto* reactions = new QShortcut(QKeySequence(QStringLiteral("CTRL+SHIFT+E")), this);
    reactions->setContext(Qt::ApplicationShortcut);
    connect(reactions, &QShortcut::activated, this,
            [] { config::setReactionsEnabled(!config::hasFeature(config::Feature::Reactions)); });
    auto* callDiagnostics = new QShortcut(QKeySequence(QStringLiteral("CTRL+SHIFT+D")), this);
    callDiagnostics->setContext(Qt::ApplicationShortcut);
    connect(callDiagnostics, &QShortcut::activated, this,
            [] { UiFacade::instance()->showCallDiagnosticWindow(); });
    updateTrayTexts();
    // A filter on the application object sees the events of all objects in the main thread, not
    // only of this window, which is what eventFilter() needs to notice input anywhere.
    QCoreApplication::instance()->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // Taken out first, so that no event is filtered by the window while its parts are being torn
    // down.
    QCoreApplication::instance()->removeEventFilter(this);
    // Held dialogs were never handed to an overlay, and the QPointer that refers to them does not
    // own them, so they are deleted explicitly.
    dropHeldDialogs();
}

// Checks the context before asking a factory, so both the factories and the built-in screens from
// Home upwards can count on a context. Null means that the screen cannot be made now.
AbstractScreen* MainWindow::buildScreen(ScreenId id)
{
    base::Context* context = activeContext();
    // Relies on the order of the enumerators: a new screen that needs no context must be placed
    // before Home.
    const bool needsContext = id >= ScreenId::Home;
    if (needsContext && context == nullptr) {
        return nullptr;
    }
    if (const auto factory = screenFactories().constFind(id); factory != screenFactories().cend()) {
        return (*factory)(this, context);
    }
    switch (id) {
    case ScreenId::Placeholder:
        return new DummyScreen(this);
    case ScreenId::Startup:
        return new EmptyScreen(this);
    case ScreenId::Lock:
        return new LockScreen(this);
    case ScreenId::Main:
        return new MainScreen(this, context);
    case ScreenId::Call:
        return new CallScreen(this, context);
    // Home and WaitingRoom have no built-in class here, so without a registered factory they end
    // up null.
    default:
        return nullptr;
    }
}

// Returns the cached screen or builds and caches one. A failed build is not cached, so an id
// refused for want of a context is tried again on the next call.
AbstractScreen* MainWindow::screen(ScreenId id)
{
    if (int(id) < 0 || int(id) >= ScreenCount) {
        logWarning("MainWindow::screen() unknown screen id");
        return nullptr;
    }
    // The QPointer turns null by itself when a screen is destroyed elsewhere, and a new one is
    // then built.
    if (m_screens[size_t(id)]) {
        return m_screens[size_t(id)];
    }
    AbstractScreen* built = buildScreen(id);
    if (built == nullptr) {
        return nullptr;
    }
    // A new screen stays hidden until switchToScreen() shows it, so one that is only prepared
    // ahead never covers the current screen.
    built->hide();
    built->setGeometry(screenGeometry());
    m_screens[size_t(id)] = built;
    // The queued connection lets the paint event finish first; building the sign-in screen inside
    // it would delay the placeholder's first picture.
    if (auto* placeholder = qobject_cast<DummyScreen*>(built)) {
        connect(placeholder, &DummyScreen::firstPainted, this, &MainWindow::prepareSignIn,
                Qt::QueuedConnection);
    }
    return built;
}

// Without an authorization the placeholder gives way to the sign-in screen once the connection is
// up: it is made while the connection is under way.
void MainWindow::prepareSignIn()
{
    // The signal arrives late, so the window may have moved on to another screen by now. An expiry
    // above zero counts as an existing authorization, for which no sign-in screen is prepared.
    if (m_currentScreenId != ScreenId::Placeholder || config::currentAuthKey().expiresAt > 0) {
        return;
    }
    if (AbstractScreen* next = screen(ScreenId::Startup)) {
        next->prepareAhead();
    }
}

AbstractScreen* MainWindow::currentScreen() const
{
    return m_currentScreenId ? m_screens[size_t(*m_currentScreenId)].data() : nullptr;
}

// The cast gives null both when the screen is not built and when a factory supplied a screen of
// another class.
MainScreen* MainWindow::mainScreen() const
{
    return qobject_cast<MainScreen*>(m_screens[size_t(ScreenId::Main)].data());
}

CallScreen* MainWindow::callScreen() const
{
    return qobject_cast<CallScreen*>(m_screens[size_t(ScreenId::Call)].data());
}

AbstractScreen* MainWindow::waitingRoomScreen()
{
    return screen(ScreenId::WaitingRoom);
}

void MainWindow::switchToScreen(ScreenId id)
{
    // An empty optional equals no id, so the first switch always takes this branch. Asking for the
    // current screen again only restores the stacking of the overlays below.
    if (id != m_currentScreenId) {
        AbstractScreen* next = screen(id);
        // The new screen is obtained before anything is changed, so a failure leaves the current
        // screen active and visible.
        if (next == nullptr) {
            return;
        }
        QPixmap snapshot;
        // The picture has to be taken before the old screen is deactivated and hidden, since the
        // transition animates from it.
        if (AbstractScreen* current = currentScreen()) {
            snapshot = current->grab();
            current->deactivate();
            current->hide();
        }
        const std::optional<ScreenId> previous = m_currentScreenId;
        // Set before coverForLock() and activate(), so a dialog requested from there on is already
        // held when the lock screen is coming.
        m_currentScreenId = id;
        if (id == ScreenId::Lock) {
            coverForLock();
        }
        log(nullptr, LogLevel::Info, 0,
            QStringLiteral("main window screen %1 (%2)")
                .arg(int(id))
                .arg(QLatin1String(next->metaObject()->className())));
        // A startup screen begins afresh: all other built screens are dropped. Each entry is
        // cleared before onHidden(), so code run from there no longer finds the screen, and
        // deletion is deferred because the switch may have been started from within that screen.
        if (next->isStartupScreen()) {
            for (size_t other = 0; other < m_screens.size(); ++other) {
                if (other != size_t(id) && m_screens[other]) {
                    AbstractScreen* dropped = m_screens[other];
                    m_screens[other] = nullptr;
                    dropped->onHidden();
                    dropped->deleteLater();
                }
            }
        }
        next->prepareToShow();
        next->activate();
        next->setLayoutMode(m_layoutMode);
        next->raise();
        next->setFocus(Qt::OtherFocusReason);
        setFocusProxy(next);
        // No snapshot means there was no previous screen to animate from, so the new one simply
        // appears.
        if (snapshot.isNull()) {
            next->show();
        } else if (id == ScreenId::Lock || previous == ScreenId::Lock) {
            next->showAnimated(snapshot, LockFadeMs);
        } else {
            next->slideTo(snapshot,
                          previous == ScreenId::Home ? CVAnimatedWidget::FromLeft
                                                     : CVAnimatedWidget::FromRight,
                          SlideMs);
        }
        // A screen built just now has not received any counters yet.
        handleUnreadCounterUpdated();
        // Must come after m_currentScreenId has changed: while it still said Lock, showDialog()
        // would put the held dialogs straight back in the queue.
        if (previous == ScreenId::Lock) {
            uncoverAfterLock();
        }
        m_releaseMemoryTimer.start();
    }
    // The screen was raised above its siblings, so the layers go back on top, the lock screen's
    // own layer last and therefore uppermost.
    if (m_overlay) {
        m_overlay->raise();
    }
    if (m_lockOverlay) {
        m_lockOverlay->raise();
    }
}

void MainWindow::coverForLock()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Windows that are already hidden are not recorded, so the unlock does not bring up
        // something the user had closed.
        if (window == this || !window->isVisible()) {
            continue;
        }
        window->hide();
        // Menus and tooltips are gone for good.
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Popup && type != Qt::ToolTip && !m_hiddenByLock.contains(window)) {
            m_hiddenByLock.append(window);
        }
    }
    // The flag records that the lock hid the overlay, so that uncoverAfterLock() does not show a
    // layer that was hidden for another reason.
    if (m_overlay && m_overlay->isVisible()) {
        m_overlay->hide();
        m_overlayHiddenByLock = true;
    }
}

void MainWindow::uncoverAfterLock()
{
    if (m_lockOverlay) {
        m_lockOverlay->close();
    }
    // The list is emptied before the loop, so a show() that leads to another lock fills a fresh
    // list instead of changing the one being walked. Windows destroyed in the meantime have become
    // null and are skipped.
    for (const QPointer<QWidget>& window : std::exchange(m_hiddenByLock, {})) {
        if (window) {
            window->show();
        }
    }
    if (m_overlay && std::exchange(m_overlayHiddenByLock, false)) {
        m_overlay->show();
        m_overlay->raise();
    }
    // Comes after the overlay is back, so the waiting dialogs join those that were open before the
    // lock, in the order they were requested.
    for (const HeldDialog& held : std::exchange(m_heldDialogs, {})) {
        if (held.dialog) {
            showDialog(held.dialog, held.outsideClick, held.otherDialogs);
        }
    }
}

void MainWindow::dropHeldDialogs()
{
    for (const HeldDialog& held : std::exchange(m_heldDialogs, {})) {
        if (held.dialog) {
            held.dialog->deleteLater();
        }
    }
    m_overlayHiddenByLock = false;
}

void MainWindow::closeAllScreens()
{
    setUnreadCount(0);
    if (m_overlay) {
        m_overlay->close();
    }
    if (m_lockOverlay) {
        m_lockOverlay->close();
    }
    dropHeldDialogs();
    for (QPointer<AbstractScreen>& entry : m_screens) {
        // The entry is cleared before close(), so handlers running during the close cannot reach
        // the screen through m_screens.
        if (AbstractScreen* built = entry) {
            entry = nullptr;
            built->close();
            built->deleteLater();
        }
    }
    setFocusProxy(nullptr);
    m_currentScreenId.reset();
}

// The area below the title bar. Where px() leaves values unchanged, a 1000 by 700 window gives (0,
// 30) with size 1000 by 670; a window lower than the bar gives height 0, not a negative one.
QRect MainWindow::screenGeometry() const
{
    const int top = px(TitleBarHeight);
    return QRect(0, top, width(), qMax(0, height() - top));
}

void MainWindow::layoutScreens()
{
    m_titleBar->setGeometry(0, 0, width(), px(TitleBarHeight));
    const QRect area = screenGeometry();
    // Hidden screens are resized too, so a later switch shows them at the right size at once.
    for (const QPointer<AbstractScreen>& built : m_screens) {
        if (built) {
            built->setGeometry(area);
        }
    }
    for (OverlayLayer* overlay : {m_overlay.data(), m_lockOverlay.data()}) {
        if (overlay != nullptr) {
            overlay->setGeometry(area);
        }
    }
    // With unscaled pixels a width of 699 is compact and 700 is wide. Screens are told only when
    // the mode changes; one built later gets it from switchToScreen().
    const int mode = width() < px(CompactWidth) ? 1 : 0;
    if (mode != m_layoutMode) {
        m_layoutMode = mode;
        m_titleBar->setLayoutMode(mode);
        for (const QPointer<AbstractScreen>& built : m_screens) {
            if (built) {
                built->setLayoutMode(mode);
            }
        }
    }
    // Remembers the width to return to from compact mode. Widths passed during the animation are
    // left out: shrinking from 1000 to 450 would otherwise overwrite 1000 with something just
    // above the compact limit.
    if (mode == 0 && !isMaximized() && m_widthAnimation.isFinished()) {
        m_wideWidth = width();
    }
}

void MainWindow::changeLayoutMode()
{
    if (isMaximized()) {
        return;
    }
    const int target = m_layoutMode == 1 ? m_wideWidth : px(MinimumWidth);
    m_widthAnimation.animate(width(), target, SlideMs);
}

void MainWindow::onWidthAnimationStep()
{
    // The bottom right corner picks the screen, because it is the right edge that moves while the
    // width changes.
    const QScreen* under = QGuiApplication::screenAt(geometry().bottomRight());
    int newWidth = m_widthAnimation.value();
    if (under != nullptr) {
        newWidth = qMin(newWidth, under->geometry().width());
    }
    resize(newWidth, height());
    if (under != nullptr) {
        const QRect bounds = under->geometry();
        // Pushes the window left by as much as it sticks out. On a screen spanning 0 to 1919, a
        // window at x 1200 with width 900 ends at 2099, so it moves 180 to x 1020. The left edge
        // stops at the screen's own.
        const int overhang = geometry().right() - bounds.right();
        if (overhang > 0) {
            move(qMax(bounds.left(), x() - overhang), y());
        }
    }
    // The last resize may leave the size unchanged, in which case Qt sends no resize event; this
    // call makes sure the final width is laid out and remembered.
    if (m_widthAnimation.isFinished()) {
        layoutScreens();
    }
}

void MainWindow::requestUnreadRefresh()
{
    m_unreadRefresh->request();
}

// Adds up three lists over all contexts for the badge and splits the sum for the screens. With 3,
// 1 and 2 unread in the active context and 4 in another, the total is 10, the main screen gets 3,
// 2, 1 and 4, and the home screen 5, 1 and 4. Without a manager everything is set to zero.
void MainWindow::handleUnreadCounterUpdated()
{
    const base::CVAppManager* manager = base::CVAppManager::instance();
    qint64 total = 0;
    std::array<int, 3> active{};
    if (manager != nullptr) {
        for (const base::Context* context : manager->contexts()) {
            for (int list = 0; list < 3; ++list) {
                total += context->model()->unreadCounter(list);
            }
        }
        if (const base::Context* context = manager->activeContext()) {
            for (int list = 0; list < 3; ++list) {
                active[size_t(list)] = context->model()->unreadCounter(list);
            }
        }
    }
    // Summed in 64 bits and capped, so a huge total does not turn negative in the conversion to
    // int.
    setUnreadCount(int(qMin<qint64>(total, std::numeric_limits<int>::max())));
    const qint64 others = total - active[0] - active[1] - active[2];
    if (MainScreen* main = mainScreen()) {
        main->setMenuCounters(active[0], active[2], active[1], int(others));
    }
    if (auto* home = qobject_cast<HomeScreen*>(m_screens[size_t(ScreenId::Home)].data())) {
        home->setUnreadCounters(active[0] + active[2], active[1], int(others));
    }
}

void MainWindow::toggleExtendedLog()
{
    AppLog* log = AppLog::instance();
    // Holds the state before the toggle, which is why a true value leads to the "disabled"
    // message.
    const bool on = log->threshold() > 0;
    log->setThreshold(on ? 0 : 1);
    UiFacade::instance()->showMessage(on ? tr("Extended log disabled.") : tr("Extended log enabled."),
                                      QString());
}

void MainWindow::showDialog(Dialog* dialog, OutsideClick outsideClick, OtherDialogs otherDialogs)
{
    if (m_currentScreenId == ScreenId::Lock) {
        // The options are kept with the dialog, so uncoverAfterLock() can repeat the call exactly
        // as it was made.
        m_heldDialogs.append({dialog, outsideClick, otherDialogs});
        return;
    }
    if (!m_overlay) {
        m_overlay = new OverlayLayer(this, true);
        m_overlay->setGeometry(screenGeometry());
        // The layer emits this signal itself, so it is deleted later rather than inside its own
        // code. Clearing the pointer makes the next dialog build a new layer, and the check covers
        // a second signal.
        connect(m_overlay, &OverlayLayer::closed, this, [this] {
            if (m_overlay) {
                m_overlay->deleteLater();
                m_overlay = nullptr;
            }
        });
    }
    m_overlay->showDialog(dialog, outsideClick, otherDialogs);
}

// Uses a layer of its own, because the ordinary one is hidden during the lock and its dialogs must
// stay out of sight.
void MainWindow::showOverLock(Dialog* dialog)
{
    if (!m_lockOverlay) {
        m_lockOverlay = new OverlayLayer(this, true);
        m_lockOverlay->setGeometry(screenGeometry());
        connect(m_lockOverlay, &OverlayLayer::closed, this, [this] {
            if (m_lockOverlay) {
                m_lockOverlay->deleteLater();
                m_lockOverlay = nullptr;
            }
        });
    }
    m_lockOverlay->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
}

void MainWindow::showErrorBox(const QString& text, const QString& dialogId)
{
    auto* box = new MessageBox(text, MessageBox::NoButtons, true);
    box->setDialogId(dialogId);
    showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
}

void MainWindow::showMessageBox(const QString& text, const QString& dialogId)
{
    auto* box = new MessageBox(text, MessageBox::NoButtons, false);
    box->setDialogId(dialogId);
    showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
}

void MainWindow::askAboutClose()
{
    // The question is drawn inside this window, so the window has to be visible before it is
    // asked.
    showFromTray();
    auto* box = new MessageBox(tr("Do you really want to close application?"), MessageBox::YesNo, false);
    connect(box, &MessageBox::confirmed, this, [] {
        if (base::CVAppManager* manager = base::CVAppManager::instance()) {
            manager->stop();
        }
    });
    // showDialog() would hold the question until the unlock, and the user could not quit from the
    // lock screen.
    if (m_currentScreenId == ScreenId::Lock) {
        showOverLock(box);
    } else {
        showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void MainWindow::showFromTray()
{
    if (isHidden() || isMinimized() || QApplication::activeWindow() == nullptr) {
        // Only the minimized bit is cleared, so a window that was maximized before comes back
        // maximized.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        setVisible(true);
    }
    activateWindow();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void MainWindow::restorePlacement()
{
    const config::WindowGeometry stored = config::mainWindowGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize defaultSize(px(DefaultWidth), px(DefaultHeight));
    const auto centred = [primary](const QSize& size) {
        QRect place(QPoint(), size);
        if (primary != nullptr) {
            place.moveCenter(primary->availableGeometry().center());
        }
        return place;
    };
    QRect place;
    // A negative position or an empty size counts as no usable placement and gives the default
    // size, centred on the primary screen.
    if (stored.x < 0 || stored.y < 0 || stored.width <= 0 || stored.height <= 0) {
        place = centred(defaultSize);
    } else {
        place = QRect(stored.x, stored.y, qMax(stored.width, px(MinimumWidth)),
                      qMax(stored.height, px(MinimumHeight)));
    }
    const QScreen* screen = nullptr;
    for (const QScreen* candidate : QGuiApplication::screens()) {
        // The whole rectangle must lie on one screen. On a single screen 1920 wide, a stored x of
        // 1500 with width 1000 would reach 2499, so the default placement is used instead.
        if (screen == nullptr && candidate->geometry().contains(place)) {
            screen = candidate;
        }
    }
    if (screen == nullptr) {
        place = centred(defaultSize);
        screen = primary;
    }
    if (screen != nullptr) {
        // The window, and the smallest it may become, fit the screen it opens on whatever the scale.
        const QRect available = screen->availableGeometry();
        // The minimum is lowered before the geometry is set, since Qt would otherwise enlarge the
        // window again to the old minimum.
        setMinimumSize(minimumSize().boundedTo(available.size()));
        place.setSize(place.size().boundedTo(available.size()));
        // The size was cut down first, so the upper limit cannot fall below the lower one. For an
        // available width of 1920 starting at 0 and a window 1000 wide, the left edge may lie
        // between 0 and 920.
        place.moveTo(qBound(available.left(), place.left(), available.right() + 1 - place.width()),
                     qBound(available.top(), place.top(), available.bottom() + 1 - place.height()));
    }
    setGeometry(place);
    // Applied after the normal geometry, which then remains as the size to return to when the
    // window is restored.
    if (stored.maximized) {
        setWindowState(Qt::WindowMaximized);
    }
    // Set last, so the geometry changes made above do not schedule a save of their own.
    m_placementRestored = true;
}

// Minimized and full-screen states do not start the timer, as their geometry is not one to
// restore.
void MainWindow::onGeometryChanged()
{
    const Qt::WindowStates state = windowState();
    if (isVisible() && m_placementRestored &&
        (state == Qt::WindowNoState || state.testFlag(Qt::WindowMaximized))) {
        m_placementTimer.start();
    }
}

void MainWindow::savePlacement()
{
    // Checked again because the state may have changed during the timer's delay.
    const Qt::WindowStates state = windowState();
    if (state != Qt::WindowNoState && !state.testFlag(Qt::WindowMaximized)) {
        return;
    }
    // Starts from the stored values, so saving while maximized changes only the flag and keeps the
    // last normal rectangle.
    config::WindowGeometry placement = config::mainWindowGeometry();
    if (state.testFlag(Qt::WindowMaximized)) {
        placement.maximized = true;
    } else {
        const QRect place = geometry();
        placement = {place.x(), place.y(), place.width(), place.height(), false};
    }
    config::setMainWindowGeometry(placement);
    if (ShellApplication* app = UiFacade::instance()->application()) {
        app->saveSettings(0);
    }
}

bool MainWindow::isCaptionArea(const QPoint& point)
{
    return m_titleBar->geometry().contains(point) && m_titleBar->isDragArea(m_titleBar->mapFrom(this, point));
}

bool MainWindow::focusNextPrevChild(bool next)
{
    QWidget* start = focusWidget();
    if (start == nullptr) {
        return platform::SysMainWindow::focusNextPrevChild(next);
    }
    // Walks the circular focus chain in the wanted direction and gives up once it is back at the
    // start, leaving the focus where it was.
    for (QWidget* test = next ? start->nextInFocusChain() : start->previousInFocusChain(); test != start;
         test = next ? test->nextInFocusChain() : test->previousInFocusChain()) {
        QWidget* target = test;
        // Follows the proxies to the widget that would really get the focus. If that is the
        // current one, as with a container that passes its focus to the field being edited,
        // stopping there would make Tab appear to do nothing.
        while (target->focusProxy() != nullptr) {
            target = target->focusProxy();
        }
        if ((test->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && target != start &&
            test->window() == this && test->isVisibleTo(this) && test->isEnabled()) {
            test->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // When the desktop session ends the close is accepted without a question, since ignoring it
    // could hold up the logout.
    if (qGuiApp->isSavingSession()) {
        event->accept();
        stopApplication();
        return;
    }
    // From here on the window is never closed by Qt itself: it quits through the manager, hides to
    // the tray, or asks first when there is no tray icon.
    event->ignore();
    if (m_currentScreenId == ScreenId::Placeholder) {
        stopApplication();
    } else if (m_trayIcon) {
        hide();
    } else {
        askAboutClose();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    layoutScreens();
    SysMainWindow::resizeEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    SysMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        log(nullptr, LogLevel::Info, 0, "ChangeEvent", int(windowState()));
        m_titleBar->onWindowStateChanged(windowState());
        UiFacade::instance()->updateCallGuiMode();
        emit stateChanged();
    } else if (event->type() == QEvent::ActivationChange) {
        emit stateChanged();
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    SysMainWindow::showEvent(event);
    UiFacade::instance()->updateCallGuiMode();
    emit stateChanged();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    SysMainWindow::hideEvent(event);
    UiFacade::instance()->updateCallGuiMode();
    emit stateChanged();
}

// Only observes: no event is consumed here, the base class decides the result. The manager may be
// null, in which case there is no presence to update.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (manager == nullptr) {
        return SysMainWindow::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        // Mouse moves arrive in great numbers and one input event can pass several objects, so the
        // update is skipped once the user is online.
        if (manager->presence() != base::CVAppManager::Online) {
            manager->updatePresence();
        }
        break;
    case QEvent::ApplicationActivate:
        // Limits the update to the event delivered to the application object, so the same event
        // seen at other objects does not repeat it.
        if (watched == QCoreApplication::instance()) {
            manager->updatePresence();
        }
        break;
    default:
        break;
    }
    return SysMainWindow::eventFilter(watched, event);
}

} // namespace cvd::gui
