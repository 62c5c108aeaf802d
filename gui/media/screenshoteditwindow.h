#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace cvd::gui {

// A frameless top-level window over one screen showing its captured picture: the user may drag
// out the area to keep, then accepts with Enter or a double click, or cancels with Escape. The
// drawing tools that mark a picture up are not part of it.
class ScreenshotEditWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenshotEditWindow(QWidget* parent = nullptr);

    void setPixmap(const QPixmap& pixmap);
    // The chosen area of the picture, or all of it when none was chosen.
    QPixmap resultPixmap() const;
    // In the picture's own pixels; empty when none was chosen.
    QRect selection() const { return m_selection; }

signals:
    void accepted();
    void canceled();
    void selected(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint toPicture(const QPoint& point) const;
    QRect toWidget(const QRect& area) const;

    QPixmap m_pixmap;
    QRect m_selection;
    QPoint m_dragStart;
    bool m_dragging = false;
};

} // namespace cvd::gui
