#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace cvd::gui {

// Tiles of photos in justified rows: each row is as wide as the layout, its tiles keep their
// aspect ratios at a common height near the row height. A last row never keeps a lone tile
// when the row before can give one, and while the first row holds one tile a landscape tile
// starts a new row.
class PhotoGalleryLayout
{
public:
    // The photo's own size; an empty size counts as a square.
    void addTile(const QSize& size);
    int tileCount() const { return int(m_sizes.size()); }
    void setMargin(int margin) { m_margin = margin; }
    // Lays the tiles out; the rectangles are relative to the layout's top-left corner.
    void layout(int width, int rowHeight);
    QRect tileRect(int index) const { return m_rects.value(index); }
    QSize size() const { return m_size; }
    // The tile under the point, -1 for none.
    int tileAt(const QPoint& point) const;

private:
    QList<QSize> m_sizes;
    QList<QRect> m_rects;
    QSize m_size;
    int m_margin = 0;
};

} // namespace cvd::gui
