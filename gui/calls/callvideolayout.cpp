/*
 * Works out where each remote tile goes inside a rectangle, then sizes, moves, shows or hides the
 * tiles to match. layout() has the aspect ratios filled in first, lets buildLines() share the
 * tiles out among lines, and turns those lines into rectangles with tileLength(). A line count of
 * 0 lets lines be added until the tiles fit, while a positive count fixes the lines and lets
 * m_scrollOffset slide them. Steps of the scroll animation run layout() again with the last area,
 * so the mode, line count and excluded tile stay in force until the owner sets them anew.
 */
#include "gui/calls/callvideolayout.h"

#include "gui/calls/callvideosurface.h"
#include "gui/calls/videowidget.h"

#include <cfloat>
#include <cmath>

namespace cvd::gui {

// Both animation callbacks capture this, so the object has to stay at one address. The tile list
// is held by reference and must outlive the layout.
CallVideoLayout::CallVideoLayout(CallVideoSurface* owner, const QList<VideoWidget*>& tiles, int spacing)
    : m_owner(owner)
    , m_tiles(tiles)
    , m_spacing(spacing)
    , m_scroll(0, easeOutCubicSqrt, [this] { onScrollStep(); })
    , m_opacity(1.0f, easeOutCircular, [this] { onOpacityStep(); })
{}

// With keepPlace the tile still gets a cell, whose position is reported through
// excludedTileRect(); without it the other tiles close the gap. The pointer is compared with tiles
// of the list and not dereferenced here.
void CallVideoLayout::setExcludedTile(VideoWidget* tile, bool keepPlace)
{
    m_excludedTile = tile;
    m_keepExcludedPlace = keepPlace;
}

bool CallVideoLayout::prepareAspectRatios()
{
    m_aspectRatios.clear();
    if (m_tiles.isEmpty()) {
        return false;
    }
    if (m_fitVideo) {
        // A tile with no frame yet gets no entry, so relativeLength() gives 0 for it.
        for (VideoWidget* tile : m_tiles) {
            const QSize frame = tile->videoFrameSize();
            if (frame.width() > 0 && frame.height() > 0) {
                m_aspectRatios.insert(tile, float(frame.width()) / float(frame.height()));
            }
        }
    } else {
        // The grid grows a column first, then a row, so rows do not outnumber columns: five tiles
        // go 1x1, 2x1, 2x2, 3x2. Each tile then shares the ratio of one cell, which makes the
        // cells fill the area.
        m_columns = 1;
        m_rows = 1;
        while (m_columns * m_rows < m_tiles.size()) {
            if (m_columns == m_rows) {
                ++m_columns;
            } else {
                ++m_rows;
            }
        }
        const int w = m_area.width() - (m_columns + 1) * m_spacing;
        const int h = m_area.height() - (m_rows + 1) * m_spacing;
        // An area too small for its gaps gives ratio 0, which leaves the map empty and makes
        // layout() stop before it touches a tile.
        const float ratio =
            w > 0 && h > 0 ? (float(w) / float(m_columns)) / (float(h) / float(m_rows)) : 0.0f;
        if (ratio > 0.0f) {
            for (VideoWidget* tile : m_tiles) {
                m_aspectRatios.insert(tile, ratio);
            }
        }
    }
    return !m_aspectRatios.isEmpty();
}

// Length of a tile along its line for a thickness of 1: width over height in rows, the inverse in
// columns. A 16:9 tile gives 1.78 or 0.56.
float CallVideoLayout::relativeLength(VideoWidget* tile) const
{
    const float ratio = m_aspectRatios.value(tile, 0.0f);
    if (ratio <= 0.0f) {
        return 0.0f;
    }
    return m_orientation == 1 ? 1.0f / ratio : ratio;
}

int CallVideoLayout::tileLength(VideoWidget* tile, int thickness, int natural) const
{
    const float o = relativeLength(tile);
    // With a free line count a line must fit, so tiles shrink in proportion once their natural
    // total exceeds the extent. For o 1.5, thickness 200, extent 900 and natural 1000 the length
    // is 270 instead of 300. A fixed count skips this, because its line can scroll.
    if (m_lineCount == 0) {
        const int extent = (m_orientation == 1 ? m_area.height() : m_area.width()) - m_spacing;
        if (extent < natural) {
            return int(std::lround(o * float(extent) * float(thickness) / float(natural)));
        }
        return qMin(int(std::lround(o * float(thickness))), extent);
    }
    return int(std::lround(o * float(thickness)));
}

// Greedy filling: the tile with the smallest relative length goes to the line that is shortest so
// far. Ties go to the earlier tile, so equal ratios keep the order of the owner's list.
CallVideoLayout::Lines CallVideoLayout::buildLines(int direction) const
{
    QList<VideoWidget*> candidates;
    for (VideoWidget* tile : m_tiles) {
        if (tile != m_excludedTile || m_keepExcludedPlace) {
            candidates.append(tile);
        }
    }
    Lines lines;
    QList<float> lengths;
    while (lines.size() < qMax(m_lineCount, 1)) {
        lines.append(QList<VideoWidget*>());
        lengths.append(0.0f);
    }
    const int along = direction == 1 ? m_area.height() : m_area.width();
    const float f = along != 0 ? float(m_spacing) / float(along) : 0.0f;
    const int cross = direction == 1 ? m_area.width() : m_area.height();
    const int lineExtent = m_orientation == 1 ? m_area.height() : m_area.width();
    while (!candidates.isEmpty()) {
        int target = 0;
        for (int i = 1; i < lengths.size(); ++i) {
            if (lengths.at(i) < lengths.at(target)) {
                target = i;
            }
        }
        float capacity = FLT_MAX;
        if (m_lineCount == 0) {
            const int thickness = (cross - m_spacing) / int(lines.size()) - m_spacing;
            capacity = thickness != 0 ? float(lineExtent - m_spacing) / float(thickness) : 0.0f;
        }
        int best = 0;
        for (int i = 1; i < candidates.size(); ++i) {
            if (relativeLength(candidates.at(i)) < relativeLength(candidates.at(best))) {
                best = i;
            }
        }
        const float o = relativeLength(candidates.at(best));
        // An empty line takes any tile, which keeps the loop moving. Otherwise more than 80% of
        // the tile must fit, and tileLength() squeezes out the rest.
        if (lines.at(target).isEmpty() || capacity - lengths.at(target) > 0.8f * o) {
            lines[target].append(candidates.takeAt(best));
            lengths[target] += o + f;
        } else if (m_lineCount > 0) {
            break;
        } else {
            lines.append(QList<VideoWidget*>());
            lengths.append(0.0f);
        }
    }
    return lines;
}

void CallVideoLayout::layout(const QRect& area)
{
    m_area = area;
    m_contentRect = m_fitVideo ? QRect() : area;
    if (!prepareAspectRatios()) {
        return;
    }
    const Lines rowLines = buildLines(0);
    const Lines columnLines = buildLines(1);
    // With a line count of 1 both attempts hold one line, so the strip runs horizontally.
    if (m_fitVideo) {
        m_orientation = rowLines.size() > columnLines.size() ? 1 : 0;
    } else {
        m_orientation = m_rows > m_columns ? 1 : 0;
    }
    const bool rows = m_orientation == 0;
    const Lines& lines = rows ? rowLines : columnLines;
    const int extent = rows ? area.height() : area.width();
    const int thickness = (extent - m_spacing) / int(lines.size()) - m_spacing;
    m_tileRects.clear();
    QPoint shift;
    if (m_lineCount > 0) {
        shift = rows ? QPoint(m_scrollOffset, 0) : QPoint(0, m_scrollOffset);
    }
    int c = m_spacing;
    for (const QList<VideoWidget*>& line : lines) {
        int natural = 0;
        // First pass with natural 0 adds up the unsqueezed lengths and the gaps; the second pass
        // below uses that sum to shrink the line if needed.
        if (m_lineCount == 0) {
            for (VideoWidget* tile : line) {
                natural += tileLength(tile, thickness, 0);
            }
            natural += m_spacing * int(qMax<qsizetype>(line.size() - 1, 0));
        }
        QList<VideoWidget*> visible;
        int g = m_spacing;
        for (VideoWidget* tile : line) {
            const int t = tileLength(tile, thickness, natural);
            const QRect cell = rows ? QRect(g, c, t, thickness) : QRect(c, g, thickness, t);
            g += t + m_spacing;
            QSize size = cell.size();
            if (m_fitVideo) {
                size = tile->videoFrameSize().scaled(cell.size(), Qt::KeepAspectRatio);
            }
            QRect r(QPoint(), size);
            r.moveCenter(cell.center());
            // The owner animates this tile, so it gets a target rectangle and is not moved. It
            // also stays out of m_tileRects, which the scroll methods read.
            if (tile == m_excludedTile) {
                r.translate(area.topLeft());
                if (m_fitVideo) {
                    m_excludedRect = r;
                } else {
                    QSize frame = tile->videoFrameSize();
                    if (frame.width() > r.width() || frame.height() > r.height()) {
                        frame.scale(r.size(), Qt::KeepAspectRatio);
                    }
                    m_excludedRect = QRect(QPoint(), frame);
                    m_excludedRect.moveCenter(r.center());
                }
                continue;
            }
            // Kept relative to the area and without the scroll shift, so the scroll tests can
            // compare it with m_scrollOffset.
            m_tileRects.append(r);
            r.translate(area.topLeft() - shift);
            const bool inside = area.contains(r);
            if (inside) {
                tile->move(r.topLeft());
                tile->setUpscaleAllowed(m_fitVideo);
                tile->setPreferredSize(r.size(), !m_fitVideo);
                tile->setRoundedCorners(true);
                tile->setSquareBottom(false);
                tile->setHoverEnabled(true);
                tile->raise();
                if (m_fitVideo) {
                    visible.append(tile);
                }
            }
            tile->setVisible(inside);
        }
        if (m_fitVideo && !visible.isEmpty()) {
            int s = 0;
            for (VideoWidget* tile : visible) {
                s += (rows ? tile->preferredSize().width() : tile->preferredSize().height()) + m_spacing;
            }
            const int first = rows ? visible.first()->x() : visible.first()->y();
            const int start = rows ? area.left() : area.top();
            // Centres the shown group. For an area at x 80, 1000 wide, and three 200 px tiles with
            // spacing 4, s is 612 and the first tile lands at 194 + 80 = 274.
            const int move = ((rows ? area.width() : area.height()) - s) / 2 + start - first;
            for (VideoWidget* tile : visible) {
                tile->move(tile->pos() + (rows ? QPoint(move, 0) : QPoint(0, move)));
            }
            const QPoint lead = visible.first()->pos();
            // The rectangle starts out null, so a value of 0 or less counts as not set yet; later
            // lines can only widen it.
            if (m_contentRect.left() <= 0 || m_contentRect.left() > lead.x()) {
                m_contentRect.moveLeft(lead.x());
            }
            if (m_contentRect.top() <= 0 || m_contentRect.top() > lead.y()) {
                m_contentRect.moveTop(lead.y());
            }
            if (rows && (m_contentRect.width() <= 0 || m_contentRect.width() < s)) {
                m_contentRect.setWidth(s);
            } else if (!rows && (m_contentRect.height() <= 0 || m_contentRect.height() < s)) {
                m_contentRect.setHeight(s);
            }
        }
        c += thickness + m_spacing;
    }
    if (m_fitVideo) {
        if (rows) {
            m_contentRect.setHeight(c);
        } else {
            m_contentRect.setWidth(c);
        }
    }
    m_linesUsed = int(lines.size());
}

void CallVideoLayout::fadeIn()
{
    if (!m_tiles.isEmpty()) {
        m_opacity.animate(m_opacity.value(), 1.0f, FadeMs);
    }
}

bool CallVideoLayout::canScrollBack() const
{
    for (const QRect& r : m_tileRects) {
        if (r.left() < m_scrollOffset) {
            return true;
        }
    }
    return false;
}

bool CallVideoLayout::canScrollForward() const
{
    for (const QRect& r : m_tileRects) {
        if (r.right() > m_area.width() + m_scrollOffset) {
            return true;
        }
    }
    return false;
}

void CallVideoLayout::scrollBack()
{
    // Searching from the end finds the nearest tile cut off at the start. With left edges 4, 208
    // and 412 and offset 300, the target is 208.
    for (qsizetype i = m_tileRects.size() - 1; i >= 0; --i) {
        if (m_tileRects.at(i).left() < m_scrollOffset) {
            m_scroll.animate(m_scrollOffset, m_tileRects.at(i).left(), ScrollMs);
            return;
        }
    }
}

void CallVideoLayout::scrollForward()
{
    for (const QRect& r : m_tileRects) {
        if (r.right() > m_area.width() + m_scrollOffset) {
            // QRect::right() is the last pixel inside, hence the + 1. A tile ending at pixel 611
            // in a 600 px area gives offset 12, which puts that pixel at 599, the last one in
            // view.
            m_scroll.animate(m_scrollOffset, r.right() + 1 - m_area.width(), ScrollMs);
            return;
        }
    }
}

void CallVideoLayout::onScrollStep()
{
    if (!m_area.isValid()) {
        return;
    }
    m_scrollOffset = m_scroll.value();
    if (!m_scroll.isFinished()) {
        layout(m_area);
        return;
    }
    // Pulls the offset back when the strip ends before the view does. With the last pixel at 611,
    // spacing 4, width 600 and offset 100, it becomes 15.
    if (m_lineCount > 0 && !m_tileRects.isEmpty() &&
        m_tileRects.last().right() + m_spacing < m_area.width() + m_scrollOffset) {
        m_scrollOffset =
            qMax(m_tileRects.first().left(), m_tileRects.last().right() + m_spacing - m_area.width());
    }
    // The owner's full pass also refreshes its paging buttons, which the plain layout() during the
    // animation leaves alone.
    if (m_owner != nullptr) {
        m_owner->adjustLayout();
    } else {
        layout(m_area);
    }
}

void CallVideoLayout::onOpacityStep()
{
    for (VideoWidget* tile : m_tiles) {
        // The excluded tile keeps the opacity its owner gave it.
        if (tile != m_excludedTile) {
            tile->setOpacity(m_opacity.value());
            tile->update();
        }
    }
}

} // namespace cvd::gui
