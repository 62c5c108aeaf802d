#include "platform/frame/sysmainwindow.h"

#include "platform/frame/framehittest.h"
#include "platform/linux/noshadowsurfaces.h"
#include "platform/linux/x11shadowsurfaces.h"
#include "platform/shadow/shadowprofile.h"
#include "platform/shadow/windowshadow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

namespace cvd::platform {

namespace {

constexpr int DefaultResizeMargin = 5;

// Band windows of their own on X11; elsewhere none can lie beside the window.
std::unique_ptr<ShadowSurfaces> shadowSurfacesFor(QWidget* window)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return std::make_unique<X11ShadowSurfaces>(window);
    }
    return std::make_unique<NoShadowSurfaces>();
}

} // namespace

SysMainWindow::SysMainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::FramelessWindowHint)
    , m_shadow(std::make_unique<WindowShadow>(shadowSurfacesFor(this)))
{
    setMouseTracking(true);
}

SysMainWindow::~SysMainWindow()
{
    m_shadow->setWindowReady(false);
    m_shadow->destroy();
}

int SysMainWindow::scaled(int base) const
{
    return scaledShadowSize(base, m_scale);
}

void SysMainWindow::attachNativeHandle(const QIcon& icon, qreal scale)
{
    m_scale = scale;
    if (windowHandle() == nullptr) {
        return;
    }
    m_shadow->setWindowReady(true);
    windowHandle()->installEventFilter(this);
    setWindowIcon(icon);
    setMinimumSize(scaled(450), scaled(650));
    resize(scaled(1000), scaled(700));
}

void SysMainWindow::initFrame(const QImage& shadowCorner)
{
    const QScreen* screen = this->screen();
    const QSize available = screen != nullptr ? screen->availableSize() : QSize();
    m_shadow->create(shadowCorner, m_scale, available, Qt::black);
    setResizeMargins(QMargins());
    m_shadow->update(WindowShadow::Mode::Hide);
    createTrayIcon();
    updateOverlayIcon();
    show();
    m_shadow->update(WindowShadow::Mode::UpdateAndShow, frameGeometry());
}

void SysMainWindow::setResizeMargins(const QMargins& margins)
{
    m_resizeMargins = margins.isNull() ? QMargins(scaled(DefaultResizeMargin), scaled(DefaultResizeMargin),
                                                  scaled(DefaultResizeMargin), scaled(DefaultResizeMargin))
                                       : margins;
}

void SysMainWindow::setUnreadCount(int count)
{
    if (count == m_unreadCount) {
        return;
    }
    m_unreadCount = count;
    updateTrayIcon();
    updateOverlayIcon();
}

void SysMainWindow::updateOverlayIcon()
{
    // No taskbar badge here: the tray icon carries the count. The flash stays.
    if (windowHandle() != nullptr && m_unreadCount != 0 && !isActiveWindow()) {
        alert();
    }
}

bool SysMainWindow::isSystemTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SysMainWindow::hideMainWindow(QWidget* window)
{
    window->hide();
}

bool SysMainWindow::startSystemMove()
{
    return windowHandle() != nullptr && windowHandle()->startSystemMove();
}

bool SysMainWindow::startSystemResize(Qt::Edges edges)
{
    return windowHandle() != nullptr && windowHandle()->startSystemResize(edges);
}

void SysMainWindow::alert()
{
    QApplication::alert(this);
}

void SysMainWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const FrameHit hit = frameHitTest(event->position().toPoint(), size(), m_resizeMargins, isMaximized(),
                                          [this](const QPoint& point) { return isCaptionArea(point); });
        if (hit == FrameHit::Caption && startSystemMove()) {
            event->accept();
            return;
        }
        const Qt::Edges edges = frameEdges(hit);
        if (edges != Qt::Edges() && startSystemResize(edges)) {
            event->accept();
            return;
        }
    }
    QMainWindow::mousePressEvent(event);
}

void SysMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        const FrameHit hit =
            frameHitTest(event->position().toPoint(), size(), m_resizeMargins, isMaximized(), {});
        setCursor(frameCursor(hit));
    }
    QMainWindow::mouseMoveEvent(event);
}

void SysMainWindow::updateShadow(bool show)
{
    m_shadow->update(show ? WindowShadow::Mode::UpdateAndShow : WindowShadow::Mode::Update, frameGeometry());
}

void SysMainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    updateShadow(false);
    onGeometryChanged();
}

void SysMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!isMinimized() && !isMaximized()) {
        updateShadow(false);
    }
    onGeometryChanged();
}

void SysMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized() || isMaximized()) {
            m_shadow->update(WindowShadow::Mode::Hide);
        } else {
            updateShadow(true);
        }
    } else if (event->type() == QEvent::ActivationChange) {
        m_shadow->setColor(Qt::black);
        if (isActiveWindow()) {
            m_shadow->update(WindowShadow::Mode::Restack);
        }
        update();
    }
}

void SysMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (isMinimized() || isMaximized()) {
        m_shadow->update(WindowShadow::Mode::Hide);
    } else {
        updateShadow(true);
    }
}

void SysMainWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    m_shadow->update(WindowShadow::Mode::Hide);
}

bool SysMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && isVisible()) {
        if (!windowHandle()->isExposed() || isMinimized() || isMaximized()) {
            m_shadow->update(WindowShadow::Mode::Hide);
        } else if (m_shadow->isHidden()) {
            updateShadow(true);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace cvd::platform
