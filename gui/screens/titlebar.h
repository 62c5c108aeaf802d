#pragma once

#include "gui/style/iconslot.h"
#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class IconButton;
class MainWindow;

// The strip across the top of the frameless main window: the spinning logo that opens the about
// box, the product name, the window buttons; the rest drags the window.
class TitleBar : public CVWidget
{
    Q_OBJECT

public:
    explicit TitleBar(MainWindow* window);

    // No child and not the logo: the window moves from here.
    bool isDragArea(const QPoint& point) const;
    void onWindowStateChanged(Qt::WindowStates state);
    void setLayoutMode(int mode);

    IconButton* minimizeButton() const { return m_minimize; }
    IconButton* layoutModeButton() const { return m_layoutMode; }
    IconButton* maximizeButton() const { return m_maximize; }
    IconButton* closeButton() const { return m_close; }
    QRect logoRect() const { return m_logoRect; }
    // Quarter turns of the logo.
    int logoSpin() const { return m_spin.value(); }

public slots:
    void onMinimized();
    void onMaximized();
    void onClose();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    IconButton* makeButton(IconSlot iconSlot);

    MainWindow* m_window;
    QRect m_logoRect;
    bool m_logoPressed = false;
    AnimatedValue<short> m_spin;
    // In the order they show from left to right, which the keyboard and a screen reader follow.
    IconButton* m_layoutMode;
    IconButton* m_minimize;
    IconButton* m_maximize;
    IconButton* m_close;
};

} // namespace cvd::gui
