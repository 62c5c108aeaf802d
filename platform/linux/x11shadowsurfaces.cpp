#include "platform/linux/x11shadowsurfaces.h"

#include "core/applog.h"
#include "platform/linux/shadowbandwindow.h"
#include "platform/logcategories.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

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
    const xcb_window_t root = topLevelOf(connection, xcb_window_t(window)).second;
    int screen = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem != 0;
         xcb_screen_next(&it), ++screen) {
        if (it.data->root == root) {
            break;
        }
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
    if (atom == nullptr) {
        return 0;
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    std::free(atom);
    const quintptr owning = owner != nullptr ? quintptr(owner->owner) : quintptr(XCB_WINDOW_NONE);
    std::free(owner);
    return owning;
}

bool X11ShadowSurfaces::create(int band)
{
    if (band == 0) {
        m_compositor = compositorOf(m_mainWindow->winId());
        if (m_compositor == 0) {
            log(logcat::System, LogLevel::Info, 0, "no compositing manager on this screen, no drop shadow");
            return false;
        }
        // Without it the bands' alpha would show as black: its selection window's end hides them.
        xcb_connection_t* connection = x11Connection();
        const quint32 events[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_change_window_attributes(connection, xcb_window_t(m_compositor), XCB_CW_EVENT_MASK, events);
        xcb_flush(connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
    } else if (m_compositor == 0) {
        return false;
    }
    auto window = std::make_unique<ShadowBandWindow>(band);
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

void X11ShadowSurfaces::destroy(int band)
{
    m_bands[band].reset();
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
    m_bands[band]->setVisible(visible && m_compositor != 0);
}

bool X11ShadowSurfaces::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_compositor == 0 || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
        reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_compositor) {
        m_compositor = 0;
        for (const auto& window : m_bands) {
            if (window) {
                window->hide();
            }
        }
    }
    return false;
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
