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
// exist only while a compositing manager runs, which alone shows their per-pixel alpha; without
// one creation fails and there is no shadow, and when it quits they stay hidden. A press on a band
// brings the main window to the front and asks the window manager to resize it from there.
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

    QWidget* m_mainWindow;
    // The compositing manager's selection window, watched for its end; 0 once it went.
    quintptr m_compositor = 0;
    std::array<std::unique_ptr<ShadowBandWindow>, 4> m_bands;
};

} // namespace cvd::platform
