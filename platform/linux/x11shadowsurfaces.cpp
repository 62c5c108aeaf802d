#include "platform/linux/x11shadowsurfaces.h"

#include "core/applog.h"
#include "platform/linux/shadowbandwindow.h"
#include "platform/logcategories.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace cvd::platform {

namespace {

xcb_connection_t* x11Connection()
{
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The window's ancestor that is a child of the root (the window manager's frame, if any), and the root.
std::pair<xcb_window_t, xcb_window_t> topLevelOf(xcb_connection_t* connection, xcb_window_t window)
{
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (tree == nullptr) {
            return {XCB_WINDOW_NONE, XCB_WINDOW_NONE};
        }
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) {
            return {window, root};
        }
        window = parent;
    }
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name)
{
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t named = atom != nullptr ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    return named;
}

// The screen's _NET_WM_CM_S<n> selection, n the number of the window's screen.
xcb_atom_t compositorSelection(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_window_t root = topLevelOf(connection, window).second;
    int screen = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem != 0;
         xcb_screen_next(&it), ++screen) {
        if (it.data->root == root) {
            break;
        }
    }
    return atomNamed(connection, "_NET_WM_CM_S" + QByteArray::number(screen));
}

xcb_window_t selectionOwner(xcb_connection_t* connection, xcb_atom_t selection)
{
    if (selection == XCB_ATOM_NONE) {
        return XCB_WINDOW_NONE;
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t owning = owner != nullptr ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(owner);
    return owning;
}

// XFixes' selection event as it comes on the wire: a new owner, or the owner's window or client gone.
struct SelectionOwnerEvent
{
    quint8 responseType;
    quint8 subtype;
    quint16 sequence;
    quint32 window;
    quint32 owner;
    quint32 selection;
};

// Asks XFixes to report the selection's changes of owner to the window; the type of its events,
// or -1 without the extension.
int watchSelection(xcb_window_t window, xcb_atom_t selection)
{
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    int eventBase = 0;
    int errorBase = 0;
    if (display == nullptr || !XFixesQueryExtension(display, &eventBase, &errorBase)) {
        return -1;
    }
    XFixesSelectSelectionInput(display, window, selection,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XFlush(display);
    return eventBase + XFixesSelectionNotify;
}

// The _NET_WM_MOVERESIZE direction of the edges: 0 top-left, clockwise to 7 left.
quint32 moveResizeDirection(Qt::Edges edges)
{
    const bool top = edges.testFlag(Qt::TopEdge);
    const bool bottom = edges.testFlag(Qt::BottomEdge);
    if (edges.testFlag(Qt::LeftEdge)) {
        return top ? 0 : bottom ? 6 : 7;
    }
    if (edges.testFlag(Qt::RightEdge)) {
        return top ? 2 : bottom ? 4 : 3;
    }
    return top ? 1 : 5;
}

} // namespace

X11ShadowSurfaces::X11ShadowSurfaces(QWidget* mainWindow)
    : m_mainWindow(mainWindow)
{}

X11ShadowSurfaces::~X11ShadowSurfaces() = default;

quintptr X11ShadowSurfaces::compositorOf(quintptr window)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == 0) {
        return 0;
    }
    return selectionOwner(connection, compositorSelection(connection, xcb_window_t(window)));
}

bool X11ShadowSurfaces::create(int band)
{
    if (band == 0) {
        xcb_connection_t* connection = x11Connection();
        const auto main = xcb_window_t(m_mainWindow->winId());
        m_selection = connection != nullptr ? compositorSelection(connection, main) : 0;
        const xcb_window_t compositor = connection != nullptr ? selectionOwner(connection, m_selection) : 0;
        if (compositor == XCB_WINDOW_NONE) {
            log(logcat::System, LogLevel::Info, 0, "no compositing manager on this screen, no drop shadow");
            return false;
        }
        // Without it the bands' alpha would show as black: they hide while none runs.
        watchCompositor(compositor);
        m_selectionEvent = watchSelection(main, m_selection);
        QCoreApplication::instance()->installNativeEventFilter(this);
    } else if (m_compositor == 0) {
        return false;
    }
    auto window = std::make_unique<ShadowBandWindow>(
        band, [this, band](Qt::Edges edges, const QPoint& position) { startResize(band, edges, position); });
    // Secondary to the main window: it neither counts as the program's last window nor lists apart.
    window->setTransientParent(m_mainWindow->windowHandle());
    window->create();
    if (window->winId() == 0) {
        log(logcat::System, LogLevel::Error, 0, "shadow band window", band, "not created");
        return false;
    }
    m_bands[band] = std::move(window);
    return true;
}

void X11ShadowSurfaces::watchCompositor(quintptr compositor)
{
    m_compositor = compositor;
    xcb_connection_t* connection = x11Connection();
    const quint32 events[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_change_window_attributes(connection, xcb_window_t(compositor), XCB_CW_EVENT_MASK, events);
    xcb_flush(connection);
}

void X11ShadowSurfaces::destroy(int band)
{
    m_bands[band].reset();
    m_shown[band] = false;
}

void X11ShadowSurfaces::present(int band, const QImage& image, const QRect& geometry)
{
    m_bands[band]->present(image, geometry);
}

void X11ShadowSurfaces::move(int band, const QPoint& position)
{
    m_bands[band]->setPosition(position);
}

void X11ShadowSurfaces::setVisible(int band, bool visible)
{
    m_shown[band] = visible;
    m_bands[band]->setVisible(visible && m_compositor != 0);
}

bool X11ShadowSurfaces::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7f;
    if (m_compositor != 0 && type == XCB_DESTROY_NOTIFY &&
        reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_compositor) {
        compositorChanged();
    } else if (type == m_selectionEvent &&
               reinterpret_cast<const SelectionOwnerEvent*>(event)->selection == m_selection) {
        compositorChanged();
    }
    return false;
}

// The owner is asked again: an event may be older than the change after it.
void X11ShadowSurfaces::compositorChanged()
{
    xcb_connection_t* connection = x11Connection();
    const xcb_window_t compositor = selectionOwner(connection, m_selection);
    if (compositor == m_compositor) {
        return;
    }
    const bool back = m_compositor == 0;
    m_compositor = 0;
    if (compositor == XCB_WINDOW_NONE) {
        log(logcat::System, LogLevel::Info, 0, "compositing manager gone, drop shadow hidden");
        for (const auto& window : m_bands) {
            if (window) {
                window->hide();
            }
        }
        return;
    }
    watchCompositor(compositor);
    if (back) {
        log(logcat::System, LogLevel::Info, 0, "compositing manager back, drop shadow shown");
        for (int band = 0; band < 4; ++band) {
            if (m_bands[band] && m_shown[band]) {
                m_bands[band]->show();
                restack(band);
            }
        }
    }
}

// The toolkit's own start of a resize gives the window manager the point where the pointer last was
// over the main window, not the press on the band, and the window would jump by the distance
// between the two: the request names the press's place on the screen.
void X11ShadowSurfaces::startResize(int band, Qt::Edges edges, const QPoint& position)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || !m_mainWindow->isVisible()) {
        return;
    }
    m_mainWindow->activateWindow();
    const xcb_window_t root = topLevelOf(connection, xcb_window_t(m_mainWindow->winId())).second;
    const QPoint native = (QPointF(position) * m_bands[band]->devicePixelRatio()).toPoint();
    xcb_translate_coordinates_reply_t* onScreen = xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, xcb_window_t(m_bands[band]->winId()), root, qint16(native.x()),
                                  qint16(native.y())),
        nullptr);
    if (onScreen == nullptr) {
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(m_mainWindow->winId());
    message.type = atomNamed(connection, "_NET_WM_MOVERESIZE");
    message.data.data32[0] = quint32(onScreen->dst_x);
    message.data.data32[1] = quint32(onScreen->dst_y);
    message.data.data32[2] = moveResizeDirection(edges);
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    // From a normal application.
    message.data.data32[4] = 1;
    std::free(onScreen);
    // The window manager takes the pointer over for the resize: the band lets go of its grab.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void X11ShadowSurfaces::restack(int band)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || !m_mainWindow->isVisible() || !m_bands[band]->isVisible()) {
        return;
    }
    const xcb_window_t main = topLevelOf(connection, xcb_window_t(m_mainWindow->winId())).first;
    if (main == XCB_WINDOW_NONE) {
        return;
    }
    const quint32 values[] = {main, XCB_STACK_MODE_BELOW};
    xcb_configure_window(connection, xcb_window_t(m_bands[band]->winId()),
                         XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(connection);
}

} // namespace cvd::platform
