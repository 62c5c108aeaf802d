/*
 * Runs a frameless window that draws its own shadow border and leaves moving and resizing to the
 * window system. m_composited is read once at construction and decides whether border() has a
 * width; content area, mouse zones, minimum size and painting all build on that. A press is turned
 * into a zone by zoneAt() and handed to startSystemAction(). setFullScreen() hides the window,
 * changes state and geometry and shows it again, with m_normalSize as the size to come back to.
 */
#include "gui/widgets/floating/cvfloatingwindow.h"

#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/floating/cvfloatingwindowheader.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace cvd::gui {

namespace {

// Pixels of the shadow picture with this alpha or more are cleared in buildBorder().
constexpr int ShadowAlphaLimit = 96;

std::optional<bool>& compositingOverride()
{
    // Being local, the value is built on first use and does not depend on the order of static
    // initialisation. Empty means that the platform is asked.
    static std::optional<bool> value;
    return value;
}

} // namespace

bool CVFloatingWindow::windowSystemComposites()
{
    if (compositingOverride().has_value()) {
        return *compositingOverride();
    }
    // Only X11 may run without a compositor; there Qt's xcb plugin knows whether one runs.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return true;
    }
    // The plugin's pointer serves only as yes or no and is not dereferenced. Without a native
    // interface the answer is no.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native != nullptr && native->nativeResourceForScreen(QByteArrayLiteral("compositingenabled"),
                                                                QGuiApplication::primaryScreen()) != nullptr;
}

// Reaches windows built afterwards; existing ones keep the answer they got in their constructor.
// An empty value goes back to asking the platform.
void CVFloatingWindow::setWindowSystemComposites(std::optional<bool> composites)
{
    compositingOverride() = composites;
}

// With 0 the frame drops out of the sums built on it: the content reaches the window's edges, and
// no strip is left for resizing.
int CVFloatingWindow::border() const
{
    return m_composited ? guiStyle().metric(Metric::LargeShadow) : 0;
}

CVFloatingWindow::CVFloatingWindow(int options, Qt::WindowFlags flags, QWidget* parent)
    : QWidget(parent, flags)
    , m_options(options)
    , m_normalSize(px(400), px(400))
    , m_header(new CVFloatingWindowHeader(this, options & NoCloseButton, options & CloseOnDoubleClick))
    , m_backgroundColor(Qt::white)
    , m_composited(windowSystemComposites())
{
    hide();
    m_header->setVisible(options & WithHeader);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without a compositor a translucent shadow shows black: the window is then its body alone.
    setAttribute(Qt::WA_TranslucentBackground, m_composited);
    setWindowFlags(flags | Qt::FramelessWindowHint);
    // Creates the native window only now, because the frameless flag and the translucency have to
    // be set before it exists. It must come before the next line, as windowHandle() is null until
    // then.
    createWinId();
    windowHandle()->installEventFilter(this);
    if (m_composited) {
        buildBorder();
    }
}

// Builds all four sides from one corner picture. Index 0 is the top left corner and the top edge,
// and each quarter turn goes clockwise: top right and right, bottom right and bottom, bottom left
// and left. paintEvent() relies on this order.
void CVFloatingWindow::buildBorder()
{
    const StylePixmap* shadow = guiStyle().icon(IconSlot::ShadowLarge);
    // Without a picture the pixmaps stay null, and drawing them leaves the border empty.
    if (shadow == nullptr || shadow->isNull()) {
        return;
    }
    QImage image = shadow->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // The corners reach under the body, and a fully transparent background does not cover
            // them. Clearing the denser pixels keeps them from showing there.
            if (qAlpha(image.pixel(x, y)) >= ShadowAlphaLimit) {
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    const QPixmap p = QPixmap::fromImage(image);
    const int b = border();
    // Twice the border: one part lies in the frame, the other reaches into the body.
    m_corners[0] = p.scaled(2 * b, 2 * b, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Clipped to the corner picture's last column: the straight run of the shadow.
    m_edges[0] = p.copy(p.width() - 1, 0, 10, 20).scaled(b, b, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QTransform quarter = QTransform().rotate(90);
    for (int i = 1; i < 4; ++i) {
        m_corners[i] = m_corners[i - 1].transformed(quarter);
        m_edges[i] = m_edges[i - 1].transformed(quarter);
    }
}

// A maximised or full-screen window fills its area and has no shadow around it.
bool CVFloatingWindow::isFramed() const
{
    return !m_fullScreen && !isMaximized();
}

// Also places the header, although it is const, so the header's geometry is current after each
// call. A window of 420 by 420 with border 10 and a header 30 high has the header from y 10 to 39
// and the content at (10, 40), 400 by 370.
QRect CVFloatingWindow::contentRect() const
{
    QRect r = rect();
    if (isFramed()) {
        const int b = border();
        r.adjust(b, b, -b, -b);
    }
    if ((m_options & WithHeader) && !m_fullScreen) {
        m_header->setGeometry(r.left(), r.top(), r.width(), guiStyle().metric(Metric::WindowHeaderHeight));
        // QRect::bottom() is the last row inside the rectangle, hence the 1.
        r.setTop(m_header->geometry().bottom() + 1);
    }
    return r;
}

void CVFloatingWindow::setOptions(int options)
{
    m_options = options;
    m_header->setVisible((options & WithHeader) && !m_fullScreen);
    m_header->setCloseOnDoubleClick(options & CloseOnDoubleClick);
    // The cast matters: the masked bit may be a number other than 1, which would differ from a
    // true bool.
    if (bool(options & NoCloseButton) != m_header->isNoClose()) {
        m_header->setNoClose(options & NoCloseButton);
    }
}

void CVFloatingWindow::setBackgroundColor(const StyleColor& color)
{
    m_backgroundColor = color;
    update();
}

// Adds the frame to the content's size: 400 by 300 with border 10 and a header 30 high becomes 420
// by 350. The sum is for the present state and options, so it has to be made again when they
// change.
void CVFloatingWindow::setMinimumContentSize(const QSize& size)
{
    int w = size.width();
    int h = size.height();
    if (m_options & WithHeader) {
        if (m_fullScreen) {
            setMinimumSize(w, h);
            return;
        }
        h += guiStyle().metric(Metric::WindowHeaderHeight);
    }
    if (isFramed()) {
        w += 2 * border();
        h += 2 * border();
    }
    setMinimumSize(w, h);
}

// Also serves to show a hidden window: a call that changes nothing ends early only if the window
// is visible, and then just raises it.
void CVFloatingWindow::setFullScreen(bool on)
{
    if (on == m_fullScreen && isVisible()) {
        raise();
        return;
    }
    UiFacade* facade = UiFacade::instance();
    QScreen* own = windowHandle() != nullptr ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    QScreen* screen = nullptr;
    // A visible main window decides the screen; if it is hidden, the window stays on its own
    // screen.
    if (facade->isMainWindowHidden()) {
        screen = own;
    } else {
        screen = facade->screen() != nullptr ? facade->screen() : own;
    }
    // Leaves before anything is changed, so the old state stays whole.
    if (screen == nullptr) {
        return;
    }
    QWidget* main = facade->mainWindow();
    const QRect reference =
        main != nullptr && !facade->isMainWindowHidden() ? main->geometry() : screen->geometry();
    const QPoint c = reference.center();
    const bool changed = on != m_fullScreen;
    // Set before the geometry changes because resizeEvent() reads it: otherwise the screen's size
    // would be stored as m_normalSize.
    m_fullScreen = on;
    if (windowHandle() != nullptr && windowHandle()->screen() != screen) {
        windowHandle()->setScreen(screen);
    }
    // State and geometry change while the window is hidden, so it comes up once, at its final
    // place. onFullScreenChanged() also runs before it is shown again.
    hide();
    if (on) {
        setWindowState(windowState() | Qt::WindowFullScreen);
        if (geometry() != screen->geometry()) {
            setGeometry(screen->geometry());
        }
    } else {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        // Centres the window on the main window, or on the screen if that is hidden: a centre of
        // (960, 540) and a size of 400 by 400 give the corner (760, 340).
        setGeometry(c.x() - m_normalSize.width() / 2, c.y() - m_normalSize.height() / 2, m_normalSize.width(),
                    m_normalSize.height());
    }
    if (changed) {
        onFullScreenChanged();
    }
    show();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

bool CVFloatingWindow::isDraggableAt(const QPoint&) const
{
    return true;
}

// Tests the header first, then the content, then the border, so a window that cannot be resized
// can still be moved. With border 10 and a window of 420 by 420, (5, 200) is Left, (5, 5) is
// TopLeft and (415, 415) is BottomRight.
CVFloatingWindow::Zone CVFloatingWindow::zoneAt(const QPoint& pos) const
{
    if (m_fullScreen) {
        return Outside;
    }
    const QRect content = contentRect();
    // A spot over a child of the header, such as a button, is not Caption, so a press there does
    // not start a move.
    if ((m_options & WithHeader) && m_header->geometry().contains(pos) &&
        m_header->childAt(m_header->mapFromParent(pos)) == nullptr) {
        return Caption;
    }
    if (content.contains(pos)) {
        if (m_options & WithHeader) {
            return Client;
        }
        // Without a header the content itself moves the window wherever isDraggableAt() agrees.
        return isDraggableAt(pos) ? Caption : Client;
    }
    if (m_options & NotResizable) {
        return Outside;
    }
    const int b = border();
    const int x = pos.x();
    const int y = pos.y();
    const int w = width();
    const int h = height();
    if (x < b) {
        return y < b ? TopLeft : y > h - b ? BottomLeft : Left;
    }
    if (x > w - b) {
        return y < b ? TopRight : y > h - b ? BottomRight : Right;
    }
    if (y < b) {
        return Top;
    }
    if (y > h - b) {
        return Bottom;
    }
    return Outside;
}

Qt::Edges CVFloatingWindow::edgesOf(Zone zone)
{
    switch (zone) {
    case Left:
        return Qt::LeftEdge;
    case Right:
        return Qt::RightEdge;
    case Top:
        return Qt::TopEdge;
    case Bottom:
        return Qt::BottomEdge;
    case TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

// True means that the window system has taken over the drag. Client and Outside have no edges and
// give false, as does a platform that cannot do the move or resize.
bool CVFloatingWindow::startSystemAction(Zone zone)
{
    QWindow* handle = windowHandle();
    if (handle == nullptr) {
        return false;
    }
    if (zone == Caption) {
        return handle->startSystemMove();
    }
    const Qt::Edges edges = edgesOf(zone);
    return edges != Qt::Edges() && handle->startSystemResize(edges);
}

void CVFloatingWindow::mousePressEvent(QMouseEvent* event)
{
    // A press that starts no move or resize goes on to the normal handling.
    if (event->button() != Qt::LeftButton || !startSystemAction(zoneAt(event->position().toPoint()))) {
        QWidget::mousePressEvent(event);
    }
}

void CVFloatingWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if ((m_options & CloseOnDoubleClick) && zoneAt(event->position().toPoint()) == Caption) {
        close();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

bool CVFloatingWindow::eventFilter(QObject* watched, QEvent* event)
{
    // On X11 the toolkit asks the server for a new window's place when it handles the window's
    // configure notice; a window manager may have taken the window into a frame of its own by then,
    // not yet moved where the window asked to be, and sends no notice when it moves the frame there.
    // The window then keeps the frame's first place, and all that maps through it to the screen (the
    // accessible places) is off. A move by the window manager moves this widget too, so once mapped
    // the widget's place is where the window is.
    QWindow* handle = windowHandle();
    // The filter sits on the native window, which is where Expose events arrive. Comparing the
    // places first avoids a needless move at each exposure, and the event is always passed on.
    if (watched == handle && event->type() == QEvent::Expose && handle->isExposed() && !m_fullScreen &&
        handle->position() != pos()) {
        handle->setPosition(pos());
    }
    return QWidget::eventFilter(watched, event);
}

void CVFloatingWindow::changeEvent(QEvent* event)
{
    // Reacts to the state itself, so the icon is also right when the window manager maximises or
    // restores the window.
    if (event->type() == QEvent::WindowStateChange) {
        m_header->maximizeButton()->setIcons(
            guiStyle().iconOrEmpty(isMaximized() ? IconSlot::DoubleWindow : IconSlot::FullScreen),
            StylePixmap());
    }
    QWidget::changeEvent(event);
}

void CVFloatingWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int b = border();
    // Without a compositor a plain filled rectangle is the whole frame. A maximised or full-screen
    // window takes neither branch, and paintContent() alone paints it.
    if (isFramed() && !m_composited) {
        painter.fillRect(rect(), m_backgroundColor.color());
    } else if (isFramed()) {
        painter.setOpacity(m_shadowOpacity);
        painter.drawPixmap(0, 0, m_corners[0]);
        painter.drawPixmap(w - 2 * b, 0, m_corners[1]);
        painter.drawPixmap(w - 2 * b, h - 2 * b, m_corners[2]);
        painter.drawPixmap(0, h - 2 * b, m_corners[3]);
        // The edges fill what the corners leave: a width of 420 with border 10 has corners of 20
        // at both ends and 380 between them.
        painter.drawTiledPixmap(2 * b, 0, w - 4 * b, b, m_edges[0]);
        painter.drawTiledPixmap(w - b, 2 * b, b, h - 4 * b, m_edges[1]);
        painter.drawTiledPixmap(2 * b, h - b, w - 4 * b, b, m_edges[2]);
        painter.drawTiledPixmap(0, 2 * b, b, h - 4 * b, m_edges[3]);
        // The shadow's opacity must not carry over to the body and the content.
        painter.setOpacity(1.0);
        if (m_backgroundColor.color().alpha() != 0) {
            const QRect body = rect().adjusted(b, b, -b, -b);
            // Below a header the body has square corners; without one they are rounded.
            if ((m_options & WithHeader) && !m_fullScreen) {
                painter.fillRect(body, m_backgroundColor.color());
            } else {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::transparent);
                painter.setBrush(m_backgroundColor.brush());
                painter.drawRoundedRect(body, px(5), px(5));
                painter.setRenderHint(QPainter::Antialiasing, false);
            }
        }
    }
    paintContent(painter, contentRect());
}

void CVFloatingWindow::resizeEvent(QResizeEvent*)
{
    layoutContent(contentRect());
    // Full-screen sizes are left out, so that setFullScreen(false) finds the size from before.
    if (!m_fullScreen) {
        m_normalSize = size();
    }
}

} // namespace cvd::gui
