#pragma once

#include "platform/shadow/shadowsurfaces.h"

#include <QAbstractNativeEventFilter>

#include <array>
#include <memory>

class QWindow;
class QWidget;

namespace cvd::platform {

class ShadowBandWindow;

// The band surfaces on an X11 display: four windows of their own beside the main window. They
// exist only where a compositing manager ran when they were made, which alone shows their
// per-pixel alpha; without one creation fails and there is no shadow. When it quits they hide, and
// when one takes the screen's selection again the bands the window shows come back. A press on a
// band brings the main window to the front and asks the window manager to resize it from there.
class X11ShadowSurfaces : public ShadowSurfaces, public QAbstractNativeEventFilter
{
public:
    explicit X11ShadowSurfaces(QWidget* mainWindow);
    ~X11ShadowSurfaces() override;

    // Whether the screen of the window (its X11 id) has a compositing manager: the owner of the
    // screen's _NET_WM_CM_S<n> selection.
    static bool compositorRunning(quintptr window) { return compositorOf(window) != 0; }
    // The window that owns that selection; 0 without a compositing manager.
    static quintptr compositorOf(quintptr window);

    bool create(int band) override;
    void destroy(int band) override;
    void present(int band, const QImage& image, const QRect& geometry) override;
    void move(int band, const QPoint& position) override;
    void setVisible(int band, bool visible) override;
    void restack(int band) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void startResize(int band, Qt::Edges edges, const QPoint& position);
    // Watches the selection window for its end.
    void watchCompositor(quintptr compositor);
    void compositorChanged();

    QWidget* m_mainWindow;
    // The compositing manager's selection window, watched for its end; 0 while none runs.
    quintptr m_compositor = 0;
    // The screen's _NET_WM_CM_S<n> atom, whose owner changes are reported by XFixes.
    quint32 m_selection = 0;
    // The type of XFixes' selection events; -1 without the extension.
    int m_selectionEvent = -1;
    std::array<std::unique_ptr<ShadowBandWindow>, 4> m_bands;
    // The bands the window shows, to map again once a compositing manager is back.
    std::array<bool, 4> m_shown{};
};

} // namespace cvd::platform
