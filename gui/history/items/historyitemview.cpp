/*
 * Implements what history rows have in common: the bands stacked above the body, pointer tracking,
 * and the search for neighbouring rows. Callers use the methods that count the bands in; these
 * subtract componentsHeight() and pass body coordinates to the virtual methods of the concrete
 * row. resizeWithComponents has to run before painting, because it stores the width the bands are
 * painted with. Changes reach the screen through requestUpdate, which hands them to the item.
 */
#include "gui/history/items/historyitemview.h"

#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "core/clock.h"
#include "core/datetimeutils.h"
#include "core/localtimecache.h"
#include "gui/history/items/historydatecomponent.h"
#include "gui/history/items/historyunreadbarcomponent.h"
#include "gui/history/items/itempainting.h"

namespace cvd::gui {

HistoryItemView::HistoryItemView(base::HistoryItem* item)
    : m_item(item)
{}

HistoryItemView::~HistoryItemView() = default;

base::History* HistoryItemView::history() const
{
    return m_item->history();
}

bool HistoryItemView::isItemHidden(const base::HistoryItem* item)
{
    const auto* message = dynamic_cast<const base::HistoryMessage*>(item);
    // An item that is not a message, or a null pointer, fails the cast and counts as visible.
    return message != nullptr && (message->isDeleted() || message->isHidden());
}

bool HistoryItemView::isHidden() const
{
    return isItemHidden(m_item);
}

qint64 HistoryItemView::now() const
{
    return m_clock ? m_clock() : Clock::instance().elapsedMs();
}

void HistoryItemView::mouseMove(const QPoint& point)
{
    if (m_tracksPointer) {
        // The position is stored even when the repaint is skipped, so the next repaint uses the
        // newest one. After a repaint at 1000 ms, a move at 1100 is dropped and one at 1101
        // repaints.
        m_pointer = point;
        const qint64 time = now();
        if (time - m_lastPointerRepaint <= PointerRepaintMs) {
            return;
        }
        m_lastPointerRepaint = time;
        requestUpdate(false);
        return;
    }
    // Without tracking, a repaint is due just when the pointer enters or leaves, that is when the
    // point changes between null and not null. Moves in between leave m_pointer at the point of
    // entry.
    if (point.isNull() != m_pointer.isNull()) {
        m_pointer = point;
        requestUpdate(false);
    }
}

bool HistoryItemView::hitTest(int, int, base::LinkPtr& link, bool& overText)
{
    // Both outputs are reset so that the caller does not go on with values from an earlier row.
    link.clear();
    overText = false;
    return false;
}

quint16 HistoryItemView::textCursorAt(int, int) const
{
    return 0;
}

bool HistoryItemView::contains(int, int) const
{
    return false;
}

int HistoryItemView::itemWidthFor(int historyWidth)
{
    // If historyPx leaves lengths as they are, a view of 400 gives 300, one of 800 gives 600 cut
    // to 450, and one of 200 gives 150 raised to 200.
    return qBound(historyPx(200), int(historyWidth * 0.75), historyPx(450));
}

QDate HistoryItemView::dayOf(const base::HistoryItem* item)
{
    const auto* message = dynamic_cast<const base::HistoryMessage*>(item);
    return message ? LocalTimeCache::forThisThread().localDate(message->date()) : QDate();
}

int HistoryItemView::resizeWithComponents(int historyWidth)
{
    m_historyWidth = historyWidth;
    const int body = resizeGetHeight(itemWidthFor(historyWidth));
    // A body of 60 under one band of 20 with a spacing of 16 totals 96.
    m_totalHeight = componentsHeight() + body;
    return m_totalHeight;
}

int HistoryItemView::componentsHeight() const
{
    int height = 0;
    for (const auto& component : m_components) {
        if (component) {
            height += component->height() + historyPx(ComponentSpacing);
        }
    }
    return height;
}

void HistoryItemView::setComponent(int kind, bool present, bool relayout)
{
    // The kind is the index of the slot. An unknown kind is ignored here, whereas hasComponent and
    // component index without a check.
    if (kind < 0 || kind >= int(m_components.size())) {
        return;
    }
    auto& slot = m_components[std::size_t(kind)];
    if (present) {
        if (slot) {
            // A component that is already there is kept, and no new layout is requested.
            return;
        }
        if (kind == HistoryItemComponent::UnreadBar) {
            slot = std::make_unique<HistoryUnreadBarComponent>();
        } else {
            const auto* message = dynamic_cast<const base::HistoryMessage*>(m_item);
            // An item that is not a message falls back to date 0. The text is fixed when the band
            // is created.
            const QDateTime date = LocalTimeCache::forThisThread().localTime(message ? message->date() : 0);
            slot = std::make_unique<HistoryDateComponent>(formatDateTime(date, QStringLiteral("MMMM d")));
        }
    } else {
        slot.reset();
    }
    if (relayout) {
        requestUpdate(true);
    }
}

int HistoryItemView::componentAt(int y) const
{
    int top = 0;
    for (const auto& component : m_components) {
        if (component) {
            // The spacing belongs to the band. With heights of 20 and 24 the bands cover 0 to 35
            // and 36 to 75, so y = 36 is in the second, and 76 is in the body and gives -1.
            const int band = component->height() + historyPx(ComponentSpacing);
            if (y >= top && y < top + band) {
                return component->kind();
            }
            top += band;
        }
    }
    return -1;
}

void HistoryItemView::paintWithComponents(QPainter& painter, int top, quint8 state, TextRange selection)
{
    int y = top;
    const int spacing = historyPx(ComponentSpacing);
    for (const auto& component : m_components) {
        if (component) {
            // Half of the spacing goes above the band and the rest below it. After the loop y has
            // moved by componentsHeight(), which keeps the painted body in line with the hit
            // tests.
            component->paint(painter, y + spacing / 2, m_historyWidth);
            y += component->height() + spacing;
        }
    }
    paint(painter, y, state, selection);
}

bool HistoryItemView::itemContains(int x, int y) const
{
    // A point in a band turns into a negative y for the body.
    return contains(x, y - componentsHeight());
}

quint16 HistoryItemView::itemTextCursorAt(int x, int y) const
{
    return textCursorAt(x, y - componentsHeight());
}

bool HistoryItemView::itemHitTest(int x, int y, base::LinkPtr& link, bool& overText)
{
    return hitTest(x, y - componentsHeight(), link, overText);
}

void HistoryItemView::requestUpdate(bool relayout)
{
    m_item->requestUpdate(relayout);
}

void HistoryItemView::onHiddenChanged(const std::function<HistoryItemView*(base::HistoryItem*)>& viewOf)
{
    // The item must already be marked hidden when this is called; otherwise the bands stay where
    // they are.
    if (!isHidden() || (!hasComponent(HistoryItemComponent::UnreadBar) &&
                        !hasComponent(HistoryItemComponent::DaySeparator))) {
        return;
    }
    base::HistoryItem* nextItem = findNext([](base::HistoryItem* item) {
        const auto* message = dynamic_cast<const base::HistoryMessage*>(item);
        return message != nullptr && !isItemHidden(item);
    });
    // With no visible message after this one, or no viewOf, the bands are removed and go to no
    // other row.
    HistoryItemView* next = nextItem != nullptr && viewOf ? viewOf(nextItem) : nullptr;
    if (hasComponent(HistoryItemComponent::DaySeparator)) {
        setComponent(HistoryItemComponent::DaySeparator, false, true);
        // When the hidden row was the last visible one of its day, the next row belongs to another
        // day, and the separator is dropped instead of moved.
        if (next != nullptr && next->dayDate() == dayDate()) {
            next->setComponent(HistoryItemComponent::DaySeparator, true, true);
        }
    }
    if (hasComponent(HistoryItemComponent::UnreadBar)) {
        setComponent(HistoryItemComponent::UnreadBar, false, true);
        if (next != nullptr) {
            next->setComponent(HistoryItemComponent::UnreadBar, true, true);
        }
    }
}

base::HistoryItem* HistoryItemView::findNext(const ItemPredicate& match, const ItemPredicate& stop) const
{
    return find(1, match, stop);
}

base::HistoryItem* HistoryItemView::findPrevious(const ItemPredicate& match, const ItemPredicate& stop) const
{
    return find(-1, match, stop);
}

base::HistoryItem* HistoryItemView::find(int step, const ItemPredicate& match,
                                         const ItemPredicate& stop) const
{
    // The search starts at the neighbour, so the row's own item is not tested.
    for (base::HistoryItem* candidate = step > 0 ? m_item->nextItem() : m_item->previousItem();
         candidate != nullptr; candidate = step > 0 ? candidate->nextItem() : candidate->previousItem()) {
        // The match is asked before the stop: an item both accept is returned, and one that just
        // the stop accepts ends the search. Hidden items are shown to both predicates too.
        if (match ? match(candidate) : !isItemHidden(candidate)) {
            return candidate;
        }
        if (stop && stop(candidate)) {
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace cvd::gui
