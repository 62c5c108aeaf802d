#pragma once

#include <QMainWindow>
#include <QMargins>

#include <memory>

namespace cvd::platform {

class WindowShadow;

// The frameless main window's base: presses on the resize strips, the drop shadow and the title bar
// become the window system's own resize and move, the shadow follows the window, and the unread
// count feeds the tray icon and asks for attention while the window is in the background.
class SysMainWindow : public QMainWindow
{
public:
    explicit SysMainWindow(QWidget* parent = nullptr);
    ~SysMainWindow() override;

    // The native window exists: the icon, the minimum size 450 x 650 and the size 1000 x 700, scaled.
    void attachNativeHandle(const QIcon& icon, qreal scale);
    // The shadow from the style's corner image, the resize strips, the tray icon; then shows.
    void initFrame(const QImage& shadowCorner);

    // All zero: 5 scaled on every side.
    void setResizeMargins(const QMargins& margins);
    QMargins resizeMargins() const { return m_resizeMargins; }

    int unreadCount() const { return m_unreadCount; }
    void setUnreadCount(int count);

    static bool isSystemTrayAvailable();
    static void hideMainWindow(QWidget* window);

protected:
    virtual void createTrayIcon() = 0;
    virtual void updateTrayIcon() = 0;
    // For a point inside the resize strips: whether it belongs to the title bar.
    virtual bool isCaptionArea(const QPoint& point) = 0;
    virtual void onGeometryChanged() = 0;

    // The window system's interactive move and resize.
    virtual bool startSystemMove();
    virtual bool startSystemResize(Qt::Edges edges);
    // Asks for the user's attention without taking the focus.
    virtual void alert();

    WindowShadow* shadow() const { return m_shadow.get(); }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The window manager's unmapping (another workspace, its own minimize) hides the shadow too.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int scaled(int base) const;
    void updateOverlayIcon();
    void updateShadow(bool show);

    int m_unreadCount = 0;
    QMargins m_resizeMargins;
    qreal m_scale = 1.0;
    std::unique_ptr<WindowShadow> m_shadow;
};

} // namespace cvd::platform
