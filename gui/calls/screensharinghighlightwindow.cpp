/*
 * Shows, places and shapes the frame around the shared screen. Call state changes, the local
 * screen renderer's mute and setHighlighted all end in showPlaced, which shows the window only
 * when placeOnSharedScreen finds a screen to surround. Geometry changes of a screen move a frame
 * that is already showing. Resizing the window cuts its mask anew.
 */
#include "gui/calls/screensharinghighlightwindow.h"

#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "gui/widgets/scaledpx.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

namespace cvd::gui {

ScreensharingHighlightWindow::ScreensharingHighlightWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput)
    , m_penWidth(px(3))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QScreen* screen : QGuiApplication::screens()) {
        onScreenAdded(screen);
    }
    connect(qApp, &QGuiApplication::screenAdded, this, &ScreensharingHighlightWindow::onScreenAdded);
    connect(qApp, &QGuiApplication::screenRemoved, this, &ScreensharingHighlightWindow::onScreenRemoved);
    followCallsManager();
}

// The calls manager may not exist yet when the window is built, so each call state change tries
// again. The stored connection keeps a second attempt from connecting the slot twice.
void ScreensharingHighlightWindow::followCallsManager()
{
    calls::CallsManager* manager = calls::CallsManager::instance();
    if (!m_muteConnection && manager != nullptr) {
        m_muteConnection = connect(manager, &calls::CallsManager::videoMuteChanged, this,
                                   &ScreensharingHighlightWindow::onVideoMuteChanged);
    }
}

bool ScreensharingHighlightWindow::placeOnSharedScreen()
{
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    if (call == nullptr || call->desktopCaptureSource().kind != 0) {
        return false;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int index = call->desktopCaptureSource().screenIndex;
    // The index comes from the capture source while the list is read now, so it is checked against
    // the screens that are present.
    if (index < 0 || index >= screens.size()) {
        return false;
    }
    setGeometry(screens[index]->geometry());
    return true;
}

void ScreensharingHighlightWindow::showPlaced(bool wanted)
{
    // Holds whether the frame really shows, not whether it was wanted: a wish without a placeable
    // screen leaves it false.
    m_highlighted = wanted && placeOnSharedScreen();
    setVisible(m_highlighted);
}

void ScreensharingHighlightWindow::setHighlighted(bool on)
{
    showPlaced(on);
}

void ScreensharingHighlightWindow::onCallStateChanged(CallStates)
{
    followCallsManager();
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    showPlaced(call != nullptr && call->isActive() && !call->hasFlag(calls::CallEntity::SharingOff));
}

void ScreensharingHighlightWindow::onVideoMuteChanged(rtclib::VideoRendererType type, bool isMuted)
{
    if (type == rtclib::LocalScreenRenderer) {
        showPlaced(!isMuted);
    }
}

void ScreensharingHighlightWindow::onScreenAdded(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreensharingHighlightWindow::onScreenGeometryChanged);
}

void ScreensharingHighlightWindow::onScreenRemoved(QScreen*) {}

void ScreensharingHighlightWindow::onScreenGeometryChanged(const QRect&)
{
    if (m_highlighted) {
        placeOnSharedScreen();
    }
}

void ScreensharingHighlightWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::red, m_penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The pen is centred on the outline, so the rectangle moves inwards to keep the stroke inside.
    // With a 3 px pen the insets are 1 at the left and top and 2 at the right and bottom; in a 100
    // px wide window the stroke covers columns 0 to 2 and 97 to 99.
    p.drawRect(rect().adjusted(m_penWidth / 2, m_penWidth / 2, -(m_penWidth + 1) / 2, -(m_penWidth + 1) / 2));
}

void ScreensharingHighlightWindow::resizeEvent(QResizeEvent*)
{
    const QRect whole = rect();
    // Only a ring as wide as the pen stays: a 100 by 50 window with a 3 px pen loses its inner 94
    // by 44.
    setMask(
        QRegion(whole).subtracted(QRegion(whole.adjusted(m_penWidth, m_penWidth, -m_penWidth, -m_penWidth))));
}

} // namespace cvd::gui
