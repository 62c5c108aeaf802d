/*
 * Lays out and paints one titled grid of emoji and turns the pointer into a hovered or picked
 * cell. Painting, hit testing and the repaint bands all derive from the same cell size, with one
 * cell's height kept for the title, so a change to the geometry must be made in each of them.
 * Hover and keyboard focus are separate states, each -1 for none, and a change of either repaints
 * just the rows concerned. The emoji list is held by reference and must outlive the widget.
 */
#include "gui/history/emojicollectionwidget.h"

#include "gui/emoji/emojisprites.h"
#include "gui/emoji/recentemoji.h"
#include "gui/history/emojicollectionaccessible.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int PickerSizeIndex = 2;

int imageSize()
{
    return guiStyle().emoji().pickerSize;
}

} // namespace

int EmojiCollectionWidget::cellSize()
{
    return guiStyle().emoji().pickerCellWidth;
}

EmojiCollectionWidget::EmojiCollectionWidget(QWidget* parent, const QList<EmojiPtr>& emojis,
                                             const QString& title)
    : CVWidget(parent)
    , m_emojis(emojis)
    , m_title(title)
{
    const int c = cellSize();
    // Rounds up to whole rows: 15 emoji give (15 + 6) / 7 = 3. An empty list gives 0, leaving the
    // title row alone.
    const int rows = (int(emojis.size()) + Columns - 1) / Columns;
    setFixedSize(Columns * c, c + c * rows);
    setMouseTracking(true);
    installEmojiAccessibility();
}

QRect EmojiCollectionWidget::cellRect(int index) const
{
    const int c = cellSize();
    return QRect((index % Columns) * c, c - 1 + (index / Columns) * c, c, c);
}

int EmojiCollectionWidget::hitTest(const QPoint& point) const
{
    const int c = cellSize();
    if (point.y() <= c || point.x() < 0 || point.x() >= Columns * c) {
        return -1;
    }
    // With cells of 40, the point (85, 130) is in row (130 - 41) / 40 = 2 and column 85 / 40 = 2,
    // so index 16. Past the last emoji the result is -1.
    const int index = ((point.y() - c - 1) / c) * Columns + point.x() / c;
    return index < m_emojis.size() ? index : -1;
}

QRect EmojiCollectionWidget::rowBand(int first, int second) const
{
    const int c = cellSize();
    int top = -1;
    int bottom = -1;
    // Spans the rows of both cells and those between, skipping a -1. With cells of 40, cells 3 and
    // 16 start at 39 and 119, so the band runs from 39 to 159.
    for (const int index : {first, second}) {
        if (index < 0) {
            continue;
        }
        const int y = c - 1 + (index / Columns) * c;
        top = top < 0 ? y : qMin(top, y);
        bottom = qMax(bottom, y + c);
    }
    return top < 0 ? QRect() : QRect(0, top, width(), bottom - top + 1);
}

void EmojiCollectionWidget::hoverAt(const QPoint& point)
{
    const int hit = hitTest(point);
    if (hit == m_hovered) {
        return;
    }
    // The band needs the old cell as well as the new one, so it is taken before m_hovered changes;
    // otherwise the old highlight would stay painted.
    const QRect band = rowBand(m_hovered, hit);
    m_hovered = hit;
    setCursor(hit >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update(band);
}

void EmojiCollectionWidget::setFocusedCell(int index)
{
    // An index outside the list counts as no focus, so callers may pass -1 to clear the ring.
    const int focused = index >= 0 && index < m_emojis.size() ? index : -1;
    if (focused == m_focused) {
        return;
    }
    const QRect band = rowBand(m_focused, focused);
    m_focused = focused;
    update(band);
}

void EmojiCollectionWidget::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->position().toPoint());
}

void EmojiCollectionWidget::leaveEvent(QEvent* event)
{
    CVWidget::leaveEvent(event);
    // A point above the grid hits nothing, which clears the highlight and the cursor.
    hoverAt(QPoint(-1, -1));
}

void EmojiCollectionWidget::mousePressEvent(QMouseEvent* event)
{
    const int hit = hitTest(event->position().toPoint());
    if (hit >= 0) {
        pick(hit);
    }
}

void EmojiCollectionWidget::pick(int index)
{
    // The emoji is fetched before its use is recorded: the list is shared, and if it were
    // reordered the index would name another emoji. The index must be in range.
    const EmojiPtr emoji = m_emojis[index];
    recordEmojiUse(emoji);
    emit emojiSelected(emoji);
}

void EmojiCollectionWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.setClipRect(area);
    const int c = cellSize();
    const int p = imageSize();
    const QRect titleRow(0, 0, width(), c);
    if (titleRow.intersects(area)) {
        painter.setFont(StyleFont(px(14), 0, 1)->font);
        painter.setPen(guiStyle().color(ColorSlot::Accent).color());
        painter.drawText(titleRow.adjusted(p / 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }
    const int rows = (int(m_emojis.size()) + Columns - 1) / Columns;
    for (int row = 0; row < rows; ++row) {
        const int y = c - 1 + row * c;
        // Rows outside the exposed area are skipped, so a hover change redraws few emoji.
        if (y > area.bottom() || y + c < area.top()) {
            continue;
        }
        for (int column = 0; column < Columns; ++column) {
            const int index = row * Columns + column;
            if (index >= m_emojis.size()) {
                break;
            }
            const int x = column * c;
            // The order is fill, ring, emoji, so that the emoji lies on top of both.
            if (index == m_hovered) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(guiStyle().color(ColorSlot::LightGreyBackground).color());
                painter.drawRoundedRect(QRect(x, y, c, c), px(4), px(4));
                painter.setRenderHint(QPainter::Antialiasing, false);
            }
            if (index == m_focused) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(guiStyle().color(ColorSlot::Accent).color(), px(2)));
                painter.setBrush(Qt::NoBrush);
                // The inset of half the pen's width keeps the ring inside its cell, and so inside
                // the repainted band.
                painter.drawRoundedRect(QRect(x, y, c, c).adjusted(px(1), px(1), -px(1), -px(1)), px(4),
                                        px(4));
                painter.setRenderHint(QPainter::Antialiasing, false);
            }
            drawEmoji(painter, m_emojis[index], x + (c - p) / 2, y + (c - p) / 2, PickerSizeIndex);
        }
    }
}

} // namespace cvd::gui
