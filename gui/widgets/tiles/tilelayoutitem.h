#pragma once

#include <QRect>
#include <QSize>

class QPainter;

namespace cvd::gui {

class TileLayout;

// A rectangular tile of a tile layout: its wanted size, and the place the packing gave it.
class TileLayoutItem
{
public:
    // A positive height scales the tile to the layout's row height keeping its aspect ratio; a
    // negative width or height stands for the available width or the row height.
    TileLayoutItem(TileLayout* layout, int width, int height, bool sectionStart);
    virtual ~TileLayoutItem();

    TileLayoutItem(const TileLayoutItem&) = delete;
    TileLayoutItem& operator=(const TileLayoutItem&) = delete;

    virtual int width() const;
    virtual int height() const;
    virtual bool startsSection() const { return m_sectionStart; }
    virtual void onClicked() {}
    virtual void paint(QPainter& painter) = 0;
    // The tile's row left the visible part.
    virtual void onOutOfView() {}
    // The row is more than one visible height away.
    virtual void onFarOutOfView() {}

    TileLayout* layout() const { return m_layout; }
    qint64 id() const { return m_id; }
    int index() const { return m_index; }
    QRect geometry() const;
    int left() const { return geometry().left(); }
    int top() const { return geometry().top(); }
    // The place in the layout, without the layout's origin.
    QRect place() const { return QRect(m_x, m_y, m_width, m_height); }
    bool isHovered() const { return m_hovered; }
    bool isCloseHovered() const { return m_closeHovered; }
    bool isHoverable() const { return m_hoverable; }
    void setHoverable(bool hoverable) { m_hoverable = hoverable; }
    // Repaints the tile with its frame.
    void update();

    static int closeButtonMargin();
    static QSize closeButtonSize();
    int closeButtonOffset() const;

private:
    friend class TileLayout;

    TileLayout* m_layout;
    int m_requestedWidth;
    int m_requestedHeight;
    bool m_sectionStart;
    qint64 m_id = 0;
    int m_index = 0;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_hovered = false;
    bool m_hoverable = true;
    bool m_closeHovered = false;
};

} // namespace cvd::gui
