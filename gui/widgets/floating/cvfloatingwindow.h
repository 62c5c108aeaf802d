#pragma once

#include "gui/style/stylecolor.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

namespace cvd::gui {

class CVFloatingWindowHeader;

// The base of the frameless top-level windows that float over the desktop: a soft shadow around
// a body, an optional title bar, moves and resizes handed to the window system from a zone table,
// and full screen on the main window's screen. Subclasses lay out and paint the content.
class CVFloatingWindow : public QWidget
{
    Q_OBJECT

public:
    enum Option
    {
        NoCloseButton = 0x1,
        CloseOnDoubleClick = 0x2,
        WithHeader = 0x8,
        NotResizable = 0x10,
    };

    // What a point of the window is for; the numbers are those of the window-system hit test.
    enum Zone
    {
        Outside = 0,
        Client = 1,
        Caption = 2,
        Left = 10,
        Right = 11,
        Top = 12,
        TopLeft = 13,
        TopRight = 14,
        Bottom = 15,
        BottomLeft = 16,
        BottomRight = 17,
    };

    CVFloatingWindow(int options, Qt::WindowFlags flags, QWidget* parent);

    // The body: inside the shadow unless full screen or maximized, and below the header.
    QRect contentRect() const;
    void setOptions(int options);
    int options() const { return m_options; }
    void setBackgroundColor(const StyleColor& color);
    void setShadowOpacity(double opacity) { m_shadowOpacity = opacity; }
    void setNormalSize(const QSize& size) { m_normalSize = size; }
    const QSize& normalSize() const { return m_normalSize; }
    void setMinimumContentSize(const QSize& size);
    void setFullScreen(bool on);
    bool isFullScreenMode() const { return m_fullScreen; }
    CVFloatingWindowHeader* header() const { return m_header; }

    // The zone under a point in window coordinates; Outside when the window system should not
    // handle it (full screen, or the border of a window that is not resizable).
    Zone zoneAt(const QPoint& pos) const;
    static Qt::Edges edgesOf(Zone zone);

    // Whether the window system composites translucent windows (false on X11 without a compositor);
    // a window made then draws its shadow. Tests set the answer, nullopt asks the window system again.
    static bool windowSystemComposites();
    static void setWindowSystemComposites(std::optional<bool> composites);
    bool hasShadow() const { return m_composited; }

protected:
    // Without a header, whether a press on the body moves the window.
    virtual bool isDraggableAt(const QPoint& pos) const;
    virtual void layoutContent(const QRect& contentRect) = 0;
    virtual void paintContent(QPainter& painter, const QRect& contentRect) = 0;
    virtual void onFullScreenChanged() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class CVFloatingWindowHeader;
    void buildBorder();
    bool isFramed() const;
    // The shadow's width around the body; none without a compositor.
    int border() const;
    // Hands a press in the zone to the window system; false when it is no move or resize.
    bool startSystemAction(Zone zone);

    int m_options;
    bool m_fullScreen = false;
    QSize m_normalSize;
    CVFloatingWindowHeader* m_header;
    // Corners top-left, top-right, bottom-right, bottom-left; edges top, right, bottom, left.
    QPixmap m_corners[4];
    QPixmap m_edges[4];
    StyleColor m_backgroundColor;
    double m_shadowOpacity = 0.9;
    bool m_composited;
};

} // namespace cvd::gui
