/*
 * Hosts one call widget in a top-level window and sizes it by the window's fixed mode and by
 * whether the installed call is accepted. A call state change runs through updateHeaderOptions(),
 * which sets how the window may be closed and then calls updateSize(). Closing, Escape in full
 * screen and the side panel slots pass the call on through UiFacade. Where a later step depends on
 * that switch, the code asks the facade for the outcome instead of assuming it.
 */
#include "gui/calls/callwindow.h"

#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "base/manager/cvappmanager.h"
#include "gui/calls/callwidget.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/callsidepanel.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/scaledpx.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace cvd::gui {

namespace {

// Asked afresh at each use, so no copy of the state can go stale here. Having no installed call
// counts as not accepted.
bool isAccepted()
{
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    return call != nullptr && call->isAccepted();
}

} // namespace

CallWindow::CallWindow(CallGuiMode mode)
    : CVFloatingWindow(12, Qt::Tool | Qt::WindowStaysOnTopHint, nullptr)
    , m_mode(mode)
    , m_callWidget(new CallWidget(this, mode, QSize(px(64), px(64))))
    , m_mainWindowShownBefore(!UiFacade::instance()->isMainWindowHidden())
{
    setAccessibleName(tr("Call window"));
    setBackgroundColor(StyleColor(0, 0, 0, 0));
    m_callWidget->setOpacity(0.9);
    setShadowOpacity(1.0);
    // The three toggles are queued because their slots may make the facade retire this window;
    // they run from the event loop, after the widget has returned from emitting the signal.
    connect(m_callWidget, &CallWidget::chatToggled, this, &CallWindow::onChatClicked, Qt::QueuedConnection);
    connect(m_callWidget, &CallWidget::participantsToggled, this, &CallWindow::onParticipantsClicked,
            Qt::QueuedConnection);
    connect(m_callWidget, &CallWidget::webViewToggled, this, &CallWindow::onWebViewClicked,
            Qt::QueuedConnection);
    // The local frame size shapes the window only before the call is accepted; afterwards
    // updateSize() doesn't read it.
    connect(m_callWidget, &CallWidget::localVideoSizeChanged, this, [this] {
        if (!isAccepted()) {
            updateSize();
        }
    });
    updateHeaderOptions();
    setWindowTitle(QCoreApplication::applicationName());
    updateSize();
}

CallWindow::~CallWindow()
{
    m_callWidget->reset();
}

void CallWindow::activate()
{
    m_callWidget->setChatChecked(false);
    m_callWidget->initialize();
    updateSize();
    setFullScreen(m_mode == CallGuiMode::FullScreen);
}

void CallWindow::deactivate()
{
    m_callWidget->reset();
    hide();
}

// The state argument is ignored: isAccepted() reads the installed call instead.
void CallWindow::onCallStateChanged(CallStates)
{
    updateHeaderOptions();
}

void CallWindow::updateHeaderOptions()
{
    // Both flags are cleared first so that exactly one of them is set below: no close button until
    // the call is accepted, closing by double click from then on. The other options are kept.
    int options = this->options() & ~(NoCloseButton | CloseOnDoubleClick);
    options |= isAccepted() ? CloseOnDoubleClick : NoCloseButton;
    setOptions(options);
    updateSize();
}

void CallWindow::updateSize()
{
    const int minimumWidth = m_callWidget->minimumPanelWidth();
    if (isAccepted()) {
        const int extra = m_mode == CallGuiMode::SharingStrip ? px(120) : 0;
        const int height = m_mode == CallGuiMode::SharingStrip
                               ? m_callWidget->controlPanelHeight()
                               : m_callWidget->minimumCallHeight() + px(16) + px(260);
        const QSize minimum(extra + minimumWidth, height);
        setMinimumContentSize(minimum);
        // Lifts the maximum that the layout for an unaccepted call sets, or the window would keep
        // that fixed size after the call is accepted. The strip keeps its height fixed and can
        // grow in width only.
        setMaximumSize(QWIDGETSIZE_MAX, m_mode == CallGuiMode::SharingStrip ? height : QWIDGETSIZE_MAX);
        setNormalSize(minimum);
        return;
    }
    double ratio = 4.0 / 3.0;
    const QSize frame = m_callWidget->localVideoFrameSize();
    // A frame with a zero side counts as empty, which keeps the division below from a zero height;
    // the ratio then stays 4:3.
    if (m_callWidget->hasLocalVideo() && !frame.isEmpty()) {
        ratio = double(frame.width()) / double(frame.height());
    }
    const int c = minimumWidth;
    const int p = m_callWidget->controlPanelHeight();
    // With a minimum width of 200, a 640x320 frame, a panel height of 50 and no scaling, the video
    // is 400x200 and the window content 432x314.
    const int videoHeight = int(2 * c / ratio);
    const QSize size(2 * c + 2 * px(16), videoHeight + p + 4 * px(16));
    setMinimumContentSize(size);
    // Maximum equal to minimum keeps the user from resizing the window. The minimum is read back
    // here, so it has to be set first.
    setMaximumSize(minimumSize());
    m_callWidget->setLocalVideoPreferredSize(QSize(2 * c, videoHeight), true);
}

bool CallWindow::isDraggableAt(const QPoint& pos) const
{
    return m_callWidget->isDragArea(pos);
}

void CallWindow::layoutContent(const QRect& contentRect)
{
    m_callWidget->setGeometry(contentRect);
}

// Nothing to paint: layoutContent() gives the whole content rectangle to the call widget.
void CallWindow::paintContent(QPainter&, const QRect&) {}

void CallWindow::onFullScreenChanged()
{
    m_callWidget->setOpacity(isFullScreenMode() ? 0.95 : 0.9);
}

void CallWindow::onChatClicked()
{
    openSidePanel([](CallScreen* screen) { screen->onChatToggled(true); });
}

void CallWindow::onParticipantsClicked()
{
    openSidePanel([](CallScreen* screen) { screen->onParticipantsToggled(true); });
}

void CallWindow::onWebViewClicked()
{
    openSidePanel([](CallScreen* screen) { screen->setSecondColumnMode(CallSidePanel::MedicalColumn); });
}

// A plain function pointer takes only lambdas without captures, so the callback can't carry this
// window past the switch.
void CallWindow::openSidePanel(void (*open)(CallScreen* screen))
{
    if (m_mode != CallGuiMode::FullScreen) {
        return;
    }
    // Back to the call screen: the facade retires this window on the way, so nothing of it is
    // touched after the switch.
    UiFacade* ui = UiFacade::instance();
    ui->setCallGuiMode(CallGuiMode::Screen);
    auto* main = qobject_cast<MainWindow*>(ui->mainWindow());
    // The panel opens only if the switch really ended on the call screen; the cast also gives null
    // when there is no main window.
    if (ui->callGuiMode() == CallGuiMode::Screen && main != nullptr && main->callScreen() != nullptr) {
        open(main->callScreen());
    }
}

void CallWindow::closeEvent(QCloseEvent* event)
{
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    if (call != nullptr && call->isValid() && base::CVAppManager::instance() != nullptr) {
        base::CVAppManager::instance()->activateContext(call->organizationId(), call->peerId(), false);
    }
    UiFacade* ui = UiFacade::instance();
    // A hidden main window is only brought back. With a visible one, an accepted or multiparty
    // call moves to the call screen; other calls go straight to the check below.
    if (ui->isMainWindowHidden()) {
        ui->activateMainWindow();
    } else if (call != nullptr && (call->isAccepted() || call->isMultiparty())) {
        ui->setCallGuiMode(CallGuiMode::Screen);
    }
    // Nothing else shows the call when this window still does: full screen gives way to the
    // floating window, and the floating window stays.
    if (ui->callWindow() == this && call != nullptr && call->isValid() &&
        call->state() != CallStates::INACTIVE) {
        // For a live call still held by this window, the floating window and the strip refuse to
        // close, while full screen switches to the floating window and closes.
        if (m_mode != CallGuiMode::FullScreen) {
            event->ignore();
            return;
        }
        ui->setCallGuiMode(CallGuiMode::Window);
    }
    m_callWidget->hide();
    update();
    event->accept();
}

// In full screen Escape leaves it as the close button does; the floating window stays.
void CallWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape with a modifier isn't caught here and goes to the base class like other keys. close()
    // leads to closeEvent(), so the call is passed on as usual.
    if (m_mode == CallGuiMode::FullScreen && event->key() == Qt::Key_Escape &&
        event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    CVFloatingWindow::keyPressEvent(event);
}

void CallWindow::showEvent(QShowEvent* event)
{
    CVFloatingWindow::showEvent(event);
    // Hiding and closing hide the widget explicitly, and Qt doesn't show such a child again along
    // with its parent.
    m_callWidget->show();
    update();
}

void CallWindow::hideEvent(QHideEvent* event)
{
    CVFloatingWindow::hideEvent(event);
    m_callWidget->hide();
    update();
}

void CallWindow::focusInEvent(QFocusEvent* event)
{
    CVFloatingWindow::focusInEvent(event);
    // The whiteboard stays above a full-screen call.
    if (isFullScreenMode() && UiFacade::instance()->isWhiteboardVisible()) {
        UiFacade::instance()->showWhiteboard(false);
    }
}

} // namespace cvd::gui
