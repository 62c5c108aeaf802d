#pragma once

#include "gui/widgets/cvanimatedwidget.h"

#include <QPointer>
#include <QTimer>

class QAbstractScrollArea;
class QScrollBar;

namespace cvd::gui {

// The thin translucent bar laid over a scroll area's edge in place of Qt's own. It mirrors the
// area's hidden Qt scroll bar, sets that bar's value when dragged or clicked, fades in when the
// range changes (with auto show) and fades out 1500 ms later unless the pointer is over the area.
class ScrollBar : public CVAnimatedWidget
{
    Q_OBJECT

public:
    static constexpr int HideDelayMs = 1500;

    ScrollBar(int orientation, QAbstractScrollArea* area, bool autoShow);

    // Fades in when there is something to scroll, and keeps the bar up.
    void reveal();
    // Hides at once, dropping any fade.
    void hideNow();
    void fadeOut();
    // Stays in sight, never fading out, while there is something to scroll.
    void setKeptInSight(bool on);
    const QRect& handleRect() const { return m_handle; }
    // The area's hidden Qt bar this one mirrors; null once it is gone.
    QScrollBar* mirrored() const;
    double ratio() const { return m_ratio; }
    bool isHideTimerRunning() const { return m_hideTimer.isActive(); }
    // The end of the hide delay: fades out unless the pointer is over the area.
    void hideTimeout();

signals:
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateGeometry();
    void onValueChanged(int value);
    bool isHiddenOrFadingOut() const;
    bool isKeptShown() const;

    QPointer<QScrollBar> m_bar;
    QWidget* m_area;
    int m_orientation;
    QRect m_track;
    QRect m_handle;
    double m_ratio = 1.0;
    QPoint m_pressPos;
    int m_pressValue = 0;
    bool m_dragging = false;
    bool m_autoShow;
    bool m_keptInSight = false;
    QTimer m_hideTimer;
};

} // namespace cvd::gui
