/*
 * Arranges tiles of differing proportions in rows fitted to the available width, or in equal
 * columns, then paints them and tracks the hovered one. Items pass through placeItem() and
 * placeInRow(), which without columns fits the current row by finishRow() before opening the next.
 * Removing an item or changing the width, spacing, frame or header rebuilds the rows through
 * relayout(). Rows only refer to items; the layout deletes those still in its list. Sizes from
 * width() and height() supply the proportions, while m_width and m_height receive the placed size.
 */
#include "gui/widgets/tiles/tilelayout.h"

#include "core/randomutils.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/tiles/tilelayoutitem.h"
#include "gui/widgets/tiles/tilelayoutitemupdater.h"
#include "gui/widgets/tiles/tilerow.h"

#include <QPainter>

#include <cmath>

namespace cvd::gui {

namespace {

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int roundHalfAway(double v)
{
    return int(std::lround(v));
}

// Folds a missing icon and an empty one into null, so callers need a single test.
const StylePixmap* icon(IconSlot slot)
{
    const StylePixmap* pixmap = guiStyle().icon(slot);
    return pixmap != nullptr && !pixmap->isNull() ? pixmap : nullptr;
}

} // namespace

TileLayout::TileLayout(int rowHeight)
    : m_rowHeight(rowHeight)
    , m_spacing(px(5))
    , m_sideReserve(px(4))
    , m_frameWidth(px(1))
{}

TileLayout::~TileLayout()
{
    // Deleted now rather than later: a queued pass must not reach a layout that is gone.
    delete m_updater;
    clearRows();
    qDeleteAll(m_items);
}

void TileLayout::setMaxRowHeight(int height)
{
    // The cap never falls below the base row height, so passing 0 sets it to that height. Rows
    // already placed are not refitted here.
    m_maxRowHeight = qMax(height, m_rowHeight);
}

void TileLayout::setTileSpacing(int spacing)
{
    if (spacing != m_spacing) {
        m_spacing = spacing;
        relayout();
    }
}

void TileLayout::setFrameWidth(int width)
{
    if (width != m_frameWidth) {
        m_frameWidth = width;
        relayout();
    }
}

void TileLayout::setHeaderHeight(int height)
{
    if (height != m_headerHeight) {
        m_headerHeight = height;
        relayout();
    }
}

void TileLayout::setAvailableWidth(int width, bool marginsIncluded)
{
    // Leaves room for the side reserve and a spacing at each side: 500 with a reserve of 4 and
    // spacing 5 gives 486. updateGeometry() adds the same 14 back to get the content width.
    const int available = marginsIncluded ? width - (m_sideReserve + 2 * m_spacing) : width;
    if (available != m_availableWidth || marginsIncluded != m_marginsIncluded) {
        m_availableWidth = available;
        m_marginsIncluded = marginsIncluded;
        relayout();
    }
}

void TileLayout::setEmptyText(const QString& text, const StyleColor& color, int flags)
{
    m_emptyText = text;
    m_emptyTextColor = color.isNull() ? guiStyle().color(ColorSlot::InputPlaceholder) : color;
    m_emptyTextFlags = flags;
}

void TileLayout::setEmptyHeight(int height)
{
    m_emptyHeight = height;
    updateGeometry();
}

bool TileLayout::addItem(TileLayoutItem* item)
{
    // The random id keeps this overload free of a counter; a failed generator or an id already
    // present refuses the item.
    qint64 id = 0;
    if (!randomBytes(&id, sizeof(id))) {
        return false;
    }
    return addItem(id, item);
}

bool TileLayout::addItem(qint64 id, TileLayoutItem* item)
{
    if (item == nullptr) {
        return false;
    }
    // Without columns a row is built from width / height, so a zero side would give no usable
    // ratio. Equal columns never divide by the item's size. Whenever false is returned the item
    // has not been taken over, and the caller still owns it.
    if (m_columns <= 0 && (item->width() == 0 || item->height() == 0)) {
        return false;
    }
    if (m_itemsById.contains(id)) {
        return false;
    }
    item->m_id = id;
    item->m_index = int(m_items.size());
    m_itemsById.insert(id, item);
    m_items.append(item);
    placeItem(item);
    return true;
}

bool TileLayout::removeItem(qint64 id)
{
    TileLayoutItem* item = m_itemsById.value(id);
    if (item == nullptr) {
        return false;
    }
    m_itemsById.remove(id);
    m_items.removeOne(item);
    // Rebuilding drops the rows and the hover pointer that may refer to the removed item, so the
    // caller can then delete it.
    relayout();
    return true;
}

void TileLayout::clear()
{
    // The rows go first because they point to the items. The empty text is cleared as well, so it
    // has to be set again after this call.
    clearRows();
    qDeleteAll(m_items);
    m_items.clear();
    m_itemsById.clear();
    m_emptyText.clear();
}

TileLayoutItem* TileLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void TileLayout::scheduleItemUpdate(qint64 id)
{
    // Ids gather in a set, so repeated requests for one tile before the next pass count once.
    m_pendingUpdates.insert(id);
    if (m_updater == nullptr) {
        m_updater = new TileLayoutItemUpdater(this);
    }
    m_updater->request();
}

QSet<qint64> TileLayout::takePendingUpdates()
{
    // The set is emptied as it is handed over, so an id scheduled while the caller works through
    // the result waits for the next pass.
    return std::exchange(m_pendingUpdates, {});
}

void TileLayout::placeItem(TileLayoutItem* item)
{
    bool force = item->startsSection();
    // In this mode a first tile alone in its row stays alone when the second is wider than it is
    // high; a square or upright one may still join it.
    if (!force && m_singleFirstTile && m_rows.size() == 1 && m_rows.first()->items.size() == 1 &&
        item->width() > item->height()) {
        force = true;
    }
    placeInRow(item, force);
    if (m_balanceLastRows) {
        // Avoids a single tile in the last row by borrowing from the row above: without columns,
        // [A B C] [D] becomes [A B] [C D]. If the row above has only one tile, nothing can be
        // borrowed and the item gets its own row again.
        if (m_placedCount > 2 && m_rows.size() > 1 && m_currentRow->items.size() == 1) {
            delete m_rows.takeLast();
            m_currentRow = m_rows.last();
            if (m_currentRow->items.size() > 1) {
                TileLayoutItem* moved = m_currentRow->items.takeLast();
                if (m_columns <= 0) {
                    // Undoes what appendToRow() added for this tile, its ratio and one spacing
                    // share. Forcing the tile into a new row then refits the shortened row from
                    // this sum.
                    m_currentRow->aspectSum -= float(moved->width()) / float(moved->height());
                    if (!m_currentRow->items.isEmpty()) {
                        m_currentRow->aspectSum -= float(m_spacing) / float(m_currentRow->width);
                    }
                }
                placeInRow(moved, true);
                placeInRow(item, false);
            } else {
                placeInRow(item, true);
            }
        }
        TileRow* last = m_rows.last();
        // Equal columns keep a sum of 0, which must not become the divisor.
        if (last->aspectSum > 0.0f) {
            setRowHeightOf(last, float(roundHalfAway(double(m_availableWidth) / last->aspectSum)));
        }
    }
    updateGeometry();
}

void TileLayout::placeInRow(TileLayoutItem* item, bool force)
{
    TileRow* c = m_currentRow;
    bool newRow = false;
    if (m_columns > 0) {
        newRow = c == nullptr || c->items.size() == m_columns;
    } else {
        if (force || c == nullptr) {
            newRow = true;
        } else if (m_uniformRowHeight && !c->items.isEmpty()) {
            for (const TileLayoutItem* t : std::as_const(c->items)) {
                // Heights may differ by up to a tenth of the tile already there: next to a 100
                // high tile, 109 fits and 111 starts a new row.
                if (std::abs(double(t->height()) - double(item->height())) > 0.1 * double(t->height())) {
                    newRow = true;
                    break;
                }
            }
        }
        if (!newRow) {
            // Estimates the height the row would have, with this tile in it, when filled to its
            // width. With width 600, row height 100, spacing 5 and tiles of 150 x 100, the third
            // gives 600 / (1.55 + 3.008), about 132, and joins. The fourth gives 600 / (1.55 +
            // 4.517), about 99, which is below 100 and opens a new row.
            const float estimate =
                float(c->width) /
                ((float(item->width()) + float(m_spacing)) / float(item->height()) + c->aspectSum);
            newRow = float(m_rowHeight) > estimate;
        }
        if (newRow && c != nullptr) {
            // Must come before the new row is created, since its top is computed from the final
            // height of this one.
            finishRow(c);
        }
    }
    if (newRow) {
        auto* row = new TileRow;
        row->layout = this;
        row->index = int(m_rows.size());
        row->y = c != nullptr ? c->y + m_spacing + roundHalfAway(c->height) +
                                    (item->startsSection() ? m_frameWidth + m_headerHeight : 0)
                              : m_frameWidth + m_headerHeight;
        row->width = m_availableWidth;
        row->height = float(m_rowHeight);
        m_rows.append(row);
        m_currentRow = row;
    }
    const int h0 = roundHalfAway(m_currentRow->height);
    appendToRow(m_currentRow, item);
    if (m_currentRow->items.size() == 1 || roundHalfAway(m_currentRow->height) != h0) {
        updateGeometry();
    }
    ++m_placedCount;
}

void TileLayout::appendToRow(TileRow* row, TileLayoutItem* item)
{
    if (row->items.isEmpty()) {
        item->m_x = m_frameWidth;
    } else {
        const TileLayoutItem* previous = row->items.last();
        item->m_x = previous->m_x + previous->m_width + m_spacing;
    }
    item->m_y = row->y;
    row->items.append(item);
    if (m_columns <= 0) {
        const float r = float(item->width()) / float(item->height());
        // The sum is the row's width per unit of height. Each gap adds the spacing as a fraction
        // of the row width: three 1.5 tiles with spacing 5 in 600 give 4.5 + 2 * 5 / 600, about
        // 4.517.
        row->aspectSum += r;
        if (row->items.size() > 1) {
            row->aspectSum += float(m_spacing) / float(row->width);
        }
        // Provisional at the base row height; setRowHeightOf() replaces it when the row is fitted.
        item->m_width = int(r * row->height);
    } else {
        // The gaps come off first: 600 in 3 columns with spacing 5 gives 590 / 3, cut to 196.
        item->m_width = (row->width - (m_columns - 1) * m_spacing) / m_columns;
    }
    item->m_height = roundHalfAway(row->height);
}

void TileLayout::finishRow(TileRow* row)
{
    // Uniform rows take the height of their tallest tile and are not stretched to the full width.
    if (m_uniformRowHeight) {
        int h = 0;
        for (const TileLayoutItem* t : std::as_const(row->items)) {
            h = qMax(h, t->height());
        }
        setRowHeightOf(row, float(h));
        return;
    }
    // Equal columns have no aspect sum: their rows keep the row height.
    if (row->aspectSum <= 0.0f) {
        return;
    }
    // The height at which the tiles fill the row: 600 / 4.517 gives 133. A cap, if set, wins, and
    // the row may then end short of the right edge.
    int h = roundHalfAway(double(row->width) / double(row->aspectSum));
    if (m_maxRowHeight > 0) {
        h = qMin(h, m_maxRowHeight);
    }
    setRowHeightOf(row, float(h));
}

void TileLayout::setRowHeightOf(TileRow* row, float height)
{
    row->height = height;
    if (m_columns > 0) {
        return;
    }
    int x = m_frameWidth;
    float used = 0.0f;
    for (int i = 0; i < row->items.size(); ++i) {
        TileLayoutItem* t = row->items.at(i);
        t->m_x = x;
        const float ratio = float(t->width()) / float(t->height());
        const bool last = i == row->items.size() - 1;
        // The last tile takes the rest of the row to absorb rounding. In the 600 wide row at
        // height 133, two 1.5 tiles are 199 wide and use 2 * (5 + 199.5) = 409, leaving 191.
        // Capped and uniform rows skip this, as the last tile would be stretched out of
        // proportion.
        if (last && (m_maxRowHeight == 0 || roundHalfAway(height) < m_maxRowHeight) && !m_uniformRowHeight) {
            t->m_width = roundHalfAway(double(float(row->width) - used));
        } else {
            t->m_width = int(ratio * height);
            used += float(m_spacing) + ratio * height;
        }
        t->m_height = roundHalfAway(row->height);
        x += m_spacing + t->m_width;
    }
}

void TileLayout::clearRows()
{
    // The items survive this; only references to them and the placement state are reset.
    m_hovered = nullptr;
    qDeleteAll(m_rows);
    m_rows.clear();
    m_currentRow = nullptr;
    m_placedCount = 0;
    m_visibleRect = QRect();
}

void TileLayout::relayout()
{
    // Saved because clearRows() resets it, though the view itself has not moved.
    const QRect visible = m_visibleRect;
    clearRows();
    for (TileLayoutItem* item : std::as_const(m_items)) {
        placeItem(item);
    }
    if (!m_rows.isEmpty()) {
        // Placing fits a row only when a following one opens, so the last row is fitted here,
        // before the total height is taken.
        finishRow(m_rows.last());
    }
    updateGeometry();
    m_visibleRect = visible;
    updateArea(QRect());
}

void TileLayout::updateGeometry()
{
    int height = 0;
    if (!m_rows.isEmpty()) {
        height = m_headerHeight;
        for (const TileRow* row : std::as_const(m_rows)) {
            height += roundHalfAway(row->height) + m_spacing;
        }
        // The loop adds a spacing after each row. Two rows of 100 with spacing 5 make 210, then
        // 205 without margins or 215 with them.
        height += m_marginsIncluded ? m_spacing : -m_spacing;
    } else {
        // With no rows and no height set for the empty state, the present height is kept.
        height = m_emptyHeight != 0 ? m_emptyHeight : m_rect.height();
    }
    const int width = m_availableWidth + (m_marginsIncluded ? m_sideReserve + 2 * m_spacing : 0);
    if (QSize(width, height) == m_rect.size()) {
        updateArea(QRect());
    } else {
        setContentSize(QSize(width, height));
    }
}

int TileLayout::contentHeight() const
{
    int height = m_headerHeight + (m_marginsIncluded ? m_spacing : 0);
    for (int i = 0; i < m_rows.size(); ++i) {
        const TileRow* row = m_rows.at(i);
        // With a cap set, the last row counts at the full cap whatever its present height, so the
        // result does not change as that row fills. Rows of 80 and 60 with cap 100 and spacing 5
        // give 5 + 80 + 100 = 185, without header or margins.
        if (i == m_rows.size() - 1 && m_maxRowHeight > 0) {
            continue;
        }
        height += m_spacing + roundHalfAway(row->height) +
                  (!row->items.isEmpty() && row->items.first()->startsSection() ? m_headerHeight : 0);
    }
    height += m_maxRowHeight + (m_marginsIncluded ? m_spacing : 0);
    if (m_maxRowHeight > 0 && !m_rows.isEmpty() && !m_rows.last()->items.isEmpty() &&
        m_rows.last()->items.first()->startsSection()) {
        height += m_headerHeight;
    }
    return height;
}

int TileLayout::contentWidth() const
{
    int widest = 0;
    for (const TileRow* row : std::as_const(m_rows)) {
        int width = 0;
        for (const TileLayoutItem* t : std::as_const(row->items)) {
            width += t->m_width + m_spacing;
        }
        // Cancels the trailing spacing, or adds one more for the margin: two 100 wide tiles with
        // spacing 5 give 205 or 215.
        width += m_marginsIncluded ? m_spacing : -m_spacing;
        widest = qMax(widest, width);
    }
    return widest;
}

void TileLayout::paint(QPainter& painter)
{
    if (m_rect.isNull()) {
        return;
    }
    if (m_rows.isEmpty()) {
        if (!m_emptyText.isEmpty()) {
            painter.setFont(guiStyle().font(FontSlot::Dialog)->font);
            painter.setPen(m_emptyTextColor.isNull() ? guiStyle().color(ColorSlot::InputPlaceholder).pen()
                                                     : m_emptyTextColor.pen());
            painter.drawText(m_rect, m_emptyTextFlags != 0 ? m_emptyTextFlags : int(Qt::AlignCenter),
                             m_emptyText);
        }
        return;
    }
    int y = m_rect.top() + m_headerHeight;
    for (const TileRow* row : std::as_const(m_rows)) {
        const int c = roundHalfAway(row->height) + m_spacing;
        if (!m_visibleRect.isNull()) {
            const int h = m_visibleRect.height();
            // Rows more than one view height away get onFarOutOfView() and then onOutOfView() too,
            // since they also meet the next test. With a view 500 high starting at 1000, a row
            // ending above 500 is far and one ending at 700 is merely out.
            if (y + c < m_visibleRect.top() - h || y > m_visibleRect.bottom() + h) {
                for (TileLayoutItem* t : row->items) {
                    t->onFarOutOfView();
                }
            }
            if (y + c < m_visibleRect.top() || y > m_visibleRect.bottom()) {
                for (TileLayoutItem* t : row->items) {
                    t->onOutOfView();
                }
                // Skipped rows must still advance y, or the rows below would be tested at the
                // wrong place.
                y += c;
                continue;
            }
        }
        if (y >= m_rect.top() - c && y < m_rect.bottom()) {
            paintRow(painter, *row);
        }
        y += c;
    }
}

QRect TileLayout::closeButtonRect(const TileLayoutItem& item) const
{
    const StylePixmap* pixmap = icon(m_smallCloseButtons ? IconSlot::CloseSmall : IconSlot::CloseBlue);
    if (pixmap == nullptr) {
        // An empty rectangle contains no point, so without an icon there is neither a button to
        // draw nor one to hit.
        return QRect();
    }
    const QRect g = item.geometry();
    const int margin = TileLayoutItem::closeButtonMargin();
    return QRect(g.right() - margin - pixmap->width(), g.top() + item.closeButtonOffset(), pixmap->width(),
                 pixmap->height());
}

void TileLayout::paintRow(QPainter& painter, const TileRow& row)
{
    for (TileLayoutItem* t : row.items) {
        // The tile paints first, so that the hover wash, frames and close button lie on top of it.
        t->paint(painter);
        const QRect g = t->geometry();
        if (t->m_hovered) {
            painter.fillRect(g, QColor(255, 255, 255, 32));
            const int f = m_frameWidth;
            if (f > 0) {
                painter.setBrush(Qt::NoBrush);
                QPen pen(guiStyle().color(ColorSlot::Accent).color(), f, Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin);
                painter.setPen(pen);
                painter.drawRect(g.adjusted(-f, -f, 0, 0));
                pen.setColor(QColor(255, 255, 255, 160));
                painter.setPen(pen);
                painter.drawRect(g.adjusted(0, 0, -f, -f));
            }
        }
        if (m_closeButtonMode == CloseOnEvery || (m_closeButtonMode == CloseOnHovered && t->m_hovered)) {
            const QRect close = closeButtonRect(*t);
            if (close.isNull()) {
                continue;
            }
            if (m_smallCloseButtons) {
                const StyleColor& back = guiStyle().color(ColorSlot::BlueGrey);
                painter.fillRect(close, t->m_closeHovered ? back.darker(115).color() : back.color());
                // The icon exists here: closeButtonRect() took its size from the same slot and was
                // not empty. The white variant below is a different slot and needs its own test.
                painter.drawPixmap(close.topLeft(), icon(IconSlot::CloseSmall)->pixmap());
            } else {
                const StylePixmap* pixmap =
                    icon(t->m_closeHovered ? IconSlot::CloseWhite : IconSlot::CloseBlue);
                if (pixmap != nullptr) {
                    painter.drawPixmap(close.topLeft(), pixmap->pixmap());
                }
            }
        }
    }
}

void TileLayout::handleMouseMove(const QPoint& pos)
{
    TileLayoutItem* found = nullptr;
    for (TileLayoutItem* t : std::as_const(m_items)) {
        if (t->m_hoverable && t->geometry().contains(pos)) {
            found = t;
            break;
        }
    }
    if (found == nullptr) {
        clearHover();
        return;
    }
    const bool closeHit = closeButtonRect(*found).contains(pos);
    // Tiles are repainted only when the hovered tile or the state of its button changes, not on
    // every move within a tile.
    if (found != m_hovered) {
        if (m_hovered != nullptr) {
            m_hovered->m_hovered = false;
            m_hovered->m_closeHovered = false;
            m_hovered->update();
        }
        found->m_hovered = true;
        found->m_closeHovered = closeHit;
        found->update();
        // Set before onItemHovered(), whose overrides may lead back to the hovered tile, as the
        // photo gallery's focus event does.
        m_hovered = found;
        onItemHovered(found->m_id);
    } else if (closeHit != found->m_closeHovered) {
        found->m_closeHovered = closeHit;
        found->update();
    }
}

void TileLayout::clearHover()
{
    if (m_hovered == nullptr) {
        return;
    }
    m_hovered->m_hovered = false;
    m_hovered->m_closeHovered = false;
    m_hovered->update();
    m_hovered = nullptr;
}

void TileLayout::handleRelease()
{
    if (m_hovered == nullptr) {
        return;
    }
    // Uses the button state left by the last mouse move. A close returns at once because its
    // handler may delete the tile, as the tags box does, and a closed tile is not also clicked or
    // selected.
    if (m_closeButtonMode != NoCloseButton && m_hovered->m_closeHovered) {
        onItemClosed(m_hovered->m_id);
        return;
    }
    TileLayoutItem* item = m_hovered;
    item->onClicked();
    onItemSelected(item->m_id);
}

} // namespace cvd::gui
