#include "gui/history/historylayout.h"

#include "base/history/history.h"
#include "base/history/historyblock.h"
#include "base/history/historyservicemessage.h"
#include "core/freedmemory.h"
#include "gui/history/items/historyitemcomponent.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/historyservicemessageview.h"
#include "gui/history/items/itempainting.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <vector>

namespace cvd::gui {

namespace {

std::unique_ptr<HistoryItemView> makeView(base::HistoryItem* item)
{
    if (auto* service = dynamic_cast<base::HistoryServiceMessage*>(item)) {
        return std::make_unique<HistoryServiceMessageView>(service);
    }
    return std::make_unique<HistoryMessageView>(static_cast<base::HistoryMessage*>(item));
}

} // namespace

HistoryLayout::HistoryLayout(base::History* history)
    : m_history(history)
{
    m_history->setItemHeight([this](base::HistoryItem* item, qint32 width) { return measure(item, width); },
                             padding());
    m_history->setItemLeft([this](const base::HistoryItem* item) {
        if (!m_rows.empty()) {
            m_left.emplace_back(item, item->serial());
        }
    });
}

HistoryLayout::~HistoryLayout()
{
    leave();
}

void HistoryLayout::leave()
{
    if (!std::exchange(m_leftHistory, true)) {
        m_history->setItemHeight({}, 0);
        m_history->setItemLeft({});
    }
}

bool HistoryLayout::release()
{
    QElapsedTimer timer;
    timer.start();
    for (int rows = 0; !m_rows.empty() && rows < SliceRows && !timer.hasExpired(SliceMs); ++rows) {
        m_rows.erase(m_rows.begin());
    }
    // What the slice freed is merged now, not with a whole chat's rows at some later request.
    mergeFreedBlocks();
    return !m_rows.empty();
}

int HistoryLayout::padding()
{
    return historyPx(10);
}

bool HistoryLayout::isStale() const
{
    return m_history->itemsVersion() != m_version;
}

bool HistoryLayout::needsLayout() const
{
    return isStale() || m_history->isLayoutInvalid();
}

bool HistoryLayout::sync()
{
    if (m_history->itemsVersion() == m_version) {
        return false;
    }
    m_version = m_history->itemsVersion();
    m_countedVersion = ~quint64(0);
    // Only the serials are compared: a view whose item left is dropped unread, and one that a
    // later item at the same address took stays.
    for (const auto& [item, serial] : std::exchange(m_left, {})) {
        const auto found = m_rows.find(item);
        if (found != m_rows.end() && found->second.serial == serial) {
            m_rows.erase(found);
        }
    }
    return true;
}

void HistoryLayout::reserveRows()
{
    // Every row gets a view as the rows settle, and the messages that arrive later one each:
    // growing the map then would rehash it in a slice or at an arrival.
    m_reserved = count() + count() / 4;
    m_rows.reserve(std::size_t(m_reserved));
}

void HistoryLayout::countRows() const
{
    if (m_countedVersion == m_history->itemsVersion()) {
        return;
    }
    m_countedVersion = m_history->itemsVersion();
    const QList<base::HistoryItem*>& items = m_history->items();
    int first = 0;
    int end = 0;
    if (m_version != ~quint64(0)) {
        // Items join above or below all others: a walk over those that joined finds the rows.
        end = int(items.size());
        while (first < end && items.at(first)->listedIn() > m_version) {
            ++first;
        }
        while (end > first && items.at(end - 1)->listedIn() > m_version) {
            --end;
        }
    }
    m_firstRow = first;
    m_rowCount = end - first;
}

int HistoryLayout::count() const
{
    countRows();
    return m_rowCount;
}

base::HistoryItem* HistoryLayout::itemAt(int index) const
{
    countRows();
    return m_history->items().at(m_firstRow + index);
}

HistoryLayout::Row& HistoryLayout::rowOf(base::HistoryItem* item)
{
    Row& row = m_rows[item];
    if (row.view == nullptr || row.serial != item->serial()) {
        row.serial = item->serial();
        row.view = makeView(item);
    }
    return row;
}

base::HistoryItem* HistoryLayout::previousShown(const base::HistoryItem* item)
{
    const base::HistoryBlock* block = item->block();
    for (qint32 index = item->indexInBlock() - 1; block != nullptr;) {
        for (; index >= 0; --index) {
            base::HistoryItem* candidate = block->item(index);
            if (!HistoryItemView::isItemHidden(candidate)) {
                return candidate;
            }
        }
        block = block->previous();
        index = block != nullptr ? block->count() - 1 : -1;
    }
    return nullptr;
}

int HistoryLayout::shownHeight(const HistoryItemView* view)
{
    return view->isHidden() ? 0 : view->componentsHeight() + view->height();
}

int HistoryLayout::estimate(const base::HistoryItem* item)
{
    // A hidden row is not told apart: asking every row costs more than the estimate is worth.
    return item->height() > 0 ? item->height() : historyPx(EstimatedHeight);
}

int HistoryLayout::measure(base::HistoryItem* item, int width)
{
    if (m_estimating && (m_rows.empty() || viewOf(item) == nullptr)) {
        // Made when its block is laid out.
        return estimate(item);
    }
    HistoryItemView* view = rowOf(item).view.get();
    const bool hidden = view->isHidden();
    bool day = false;
    if (!hidden) {
        const base::HistoryItem* previous = previousShown(item);
        day = previous == nullptr || HistoryItemView::dayOf(previous) != HistoryItemView::dayOf(item);
    }
    view->setComponent(HistoryItemComponent::DaySeparator, day, false);
    view->setComponent(HistoryItemComponent::UnreadBar, !hidden && item == m_history->unreadBarItem(), false);
    // An estimate keeps the body's height of its last width under the components of its place.
    if (view->historyWidth() != width && !(m_estimating && view->historyWidth() != 0)) {
        view->resizeWithComponents(width);
    }
    return shownHeight(view);
}

int HistoryLayout::height() const
{
    return isEmpty() ? 0 : m_history->layoutHeight();
}

int HistoryLayout::resizeGetHeight(int width)
{
    sync();
    const QSet<base::HistoryItem*> changed = m_history->takeChangedItems();
    const QSet<base::HistoryItem*> relaid = m_history->takeRelayoutItems();
    const int before = height();
    const bool newWidth = width != m_width;
    const bool whole = m_history->isLayoutInvalid() || newWidth;
    m_width = width;
    // A long chat opened settles as a new width does, from estimates.
    if (newWidth && (!m_rows.empty() || count() > SliceRows)) {
        m_settling = true;
        startSweep(anchorBlock());
    }
    // A moved unread bar changes the heights of the rows it leaves and joins, a changed row its
    // own: their blocks are laid out again. Synced, only a listed item has a row: the one the bar
    // left may be gone.
    std::vector<base::HistoryBlock*> blocks;
    const auto layOutAgain = [&blocks](base::HistoryBlock* block) {
        if (std::find(blocks.cbegin(), blocks.cend(), block) == blocks.cend()) {
            blocks.push_back(block);
        }
    };
    if (m_unreadBarItem != m_history->unreadBarItem()) {
        if (const auto left = m_rows.find(m_unreadBarItem); left != m_rows.end()) {
            layOutAgain(left->second.view->item()->block());
        }
        m_unreadBarItem = m_history->unreadBarItem();
        if (m_unreadBarItem != nullptr) {
            layOutAgain(m_history->unreadBarItem()->block());
        }
    }
    bool relayout = false;
    for (base::HistoryItem* item : changed) {
        // Synced: the rows are the listed items, those with a block.
        if (item->block() == nullptr) {
            continue;
        }
        Row& row = rowOf(item);
        if (relaid.contains(item)) {
            if (auto* message = dynamic_cast<HistoryMessageView*>(row.view.get())) {
                message->refresh();
            }
        }
        if (m_settling && row.view->historyWidth() != width) {
            // Laid out when its block settles.
            continue;
        }
        const int was = item->height();
        row.view->resizeWithComponents(width);
        if (measure(item, width) != was) {
            layOutAgain(item->block());
        } else if (!whole) {
            m_dirty.append({item->absoluteTop(), item->absoluteTop() + was});
        }
    }
    if (m_history->isLayoutInvalid() && m_settling && m_rows.empty()) {
        // A chat opened: what was laid out before keeps its heights, without a pass over its rows.
        m_history->estimateGetHeight(width, historyPx(EstimatedHeight));
    } else if (m_history->isLayoutInvalid()) {
        m_estimating = m_settling;
        m_history->resizeGetHeight(width);
        m_estimating = false;
    } else {
        m_history->setLayoutWidth(width);
        // Only these blocks: the following ones move by what they grew.
        for (base::HistoryBlock* block : blocks) {
            block->resizeGetHeight(width,
                                   [this](base::HistoryItem* item, int w) { return measure(item, w); });
            relayout = true;
        }
        if (relayout) {
            m_history->recountPositions();
        }
    }
    if (whole || relayout || height() != before) {
        m_dirty.append({0, std::max(height(), before)});
    }
    return height();
}

int HistoryLayout::anchorBlock() const
{
    const std::vector<std::unique_ptr<base::HistoryBlock>>& blocks = m_history->blocks();
    const base::HistoryItem* anchor = m_history->scrollAnchor();
    if (anchor != nullptr && anchor->block() != nullptr) {
        // A walk over the list, which reads no block: a chat opened has not counted them yet.
        const auto found = std::find_if(blocks.cbegin(), blocks.cend(), [anchor](const auto& block) {
            return block.get() == anchor->block();
        });
        if (found != blocks.cend()) {
            return int(found - blocks.cbegin());
        }
    }
    return int(blocks.size()) - 1;
}

void HistoryLayout::startSweep(int block)
{
    m_below = std::max(block, 0);
    m_above = block - 1;
    m_sweepVersion = m_history->itemsVersion();
    m_downTurn = true;
}

bool HistoryLayout::prepareRows(base::HistoryBlock* block, const QElapsedTimer& timer, int& rows)
{
    for (base::HistoryItem* item : block->items()) {
        HistoryItemView* view = rowOf(item).view.get();
        if (view->historyWidth() == m_width) {
            continue;
        }
        view->resizeWithComponents(m_width);
        if (++rows >= SliceRows || timer.hasExpired(SliceMs)) {
            return item == block->items().constLast();
        }
    }
    return true;
}

bool HistoryLayout::isLaidOut(const base::HistoryBlock* block) const
{
    if (block == m_prepared) {
        return false;
    }
    return std::all_of(block->items().cbegin(), block->items().cend(), [this](const base::HistoryItem* item) {
        const HistoryItemView* view = viewOf(item);
        return view != nullptr && view->historyWidth() == m_width;
    });
}

int HistoryLayout::layOutBlock(base::HistoryBlock* block)
{
    if (isLaidOut(block)) {
        return 0;
    }
    block->resizeGetHeight(m_width,
                           [this](base::HistoryItem* item, int width) { return measure(item, width); });
    if (block == m_prepared) {
        m_prepared = nullptr;
    }
    return block->count();
}

bool HistoryLayout::placeBlocks(int before, bool laid)
{
    if (!laid) {
        return false;
    }
    m_history->recountPositions();
    m_dirty.append({0, std::max(height(), before)});
    return true;
}

bool HistoryLayout::layOutAround(int viewHeight)
{
    const std::vector<std::unique_ptr<base::HistoryBlock>>& blocks = m_history->blocks();
    if (!m_settling || blocks.empty() || needsLayout()) {
        return false;
    }
    const int start = anchorBlock();
    const int before = height();
    base::HistoryBlock* first = blocks[std::size_t(start)].get();
    bool laid = layOutBlock(first) > 0;
    // Where the view's top lies from the anchor's block top; without an anchor the view shows the end.
    const base::HistoryItem* anchor = m_history->scrollAnchor();
    const int top = anchor != nullptr && anchor->block() == first
                        ? anchor->y() + m_history->scrollAnchorOffset()
                        : first->height() - viewHeight;
    int covered = first->height() - top;
    for (std::size_t i = std::size_t(start) + 1; i < blocks.size() && covered < 2 * viewHeight; ++i) {
        laid = layOutBlock(blocks[i].get()) > 0 || laid;
        covered += blocks[i]->height();
    }
    covered = top;
    for (int i = start - 1; i >= 0 && covered < viewHeight; --i) {
        laid = layOutBlock(blocks[std::size_t(i)].get()) > 0 || laid;
        covered += blocks[std::size_t(i)]->height();
    }
    return placeBlocks(before, laid);
}

bool HistoryLayout::layOutRow(int index)
{
    if (!m_settling || needsLayout() || index < 0 || index >= count()) {
        return false;
    }
    base::HistoryBlock* block = itemAt(index)->block();
    const int before = height();
    return block != nullptr && placeBlocks(before, layOutBlock(block) > 0);
}

bool HistoryLayout::settle()
{
    if (!m_settling || needsLayout()) {
        return m_settling;
    }
    if (m_reserved < count()) {
        // In a slice of its own, after the first frame: the views settling makes never rehash it.
        reserveRows();
        return true;
    }
    const std::vector<std::unique_ptr<base::HistoryBlock>>& blocks = m_history->blocks();
    QElapsedTimer timer;
    timer.start();
    int rows = 0;
    bool laid = false;
    // The block a slice before left half made goes first, wherever the sweep is now.
    if (m_prepared != nullptr) {
        const auto found = std::find_if(blocks.cbegin(), blocks.cend(),
                                        [this](const auto& block) { return block.get() == m_prepared; });
        if (found == blocks.cend()) {
            m_prepared = nullptr;
        } else if (!prepareRows(found->get(), timer, rows)) {
            return true;
        } else {
            laid = layOutBlock(found->get()) > 0;
        }
    }
    while (rows < SliceRows && !timer.hasExpired(SliceMs)) {
        const int last = int(blocks.size()) - 1;
        m_below = std::min(m_below, last + 1);
        m_above = std::min(m_above, last);
        const bool down = m_below <= last;
        const bool up = m_above >= 0;
        if (!down && !up) {
            if (m_history->itemsVersion() == m_sweepVersion) {
                m_settling = false;
                break;
            }
            // Blocks joined or left during the sweep: once more over all of them.
            startSweep(0);
            continue;
        }
        const bool takeDown = down && (m_downTurn || !up);
        base::HistoryBlock* block = blocks[std::size_t(takeDown ? m_below : m_above)].get();
        // A block is laid out whole, its rows' views made a row at a time first: the slice ends
        // between two rows, and the block is laid out in the slice that finishes them.
        if (!isLaidOut(block)) {
            m_prepared = block;
            if (!prepareRows(block, timer, rows)) {
                break;
            }
        }
        m_downTurn = !takeDown;
        if (takeDown) {
            ++m_below;
        } else {
            --m_above;
        }
        const int count = layOutBlock(block);
        rows += count;
        laid = laid || count > 0;
    }
    if (laid) {
        m_history->recountPositions();
    }
    return m_settling;
}

int HistoryLayout::rowTop(int index) const
{
    return itemAt(index)->absoluteTop();
}

int HistoryLayout::rowHeight(int index) const
{
    return itemAt(index)->height();
}

int HistoryLayout::firstBelow(int y) const
{
    if (y < 0) {
        return 0;
    }
    const base::HistoryItem* item = m_history->itemAt(y);
    return item != nullptr ? indexOf(item) : count();
}

int HistoryLayout::indexAt(int y) const
{
    const base::HistoryItem* item = m_history->itemAt(y);
    if (item == nullptr) {
        return -1;
    }
    const int top = item->absoluteTop();
    return y >= top && y < top + item->height() ? indexOf(item) : -1;
}

int HistoryLayout::indexOf(const base::HistoryItem* item) const
{
    const int listed = m_history->indexOf(item);
    if (listed < 0) {
        return -1;
    }
    countRows();
    const int index = listed - m_firstRow;
    return index >= 0 && index < m_rowCount ? index : -1;
}

HistoryItemView* HistoryLayout::viewOf(const base::HistoryItem* item) const
{
    const auto found = m_rows.find(item);
    return found != m_rows.end() && found->second.serial == item->serial() ? found->second.view.get()
                                                                           : nullptr;
}

int HistoryLayout::indexOfSerial(quint64 serial) const
{
    return indexOf(m_history->listedItem(serial));
}

int HistoryLayout::lastRowAbove(int y) const
{
    const base::HistoryItem* item = m_history->findItemAbove(y, [](const base::HistoryItem* candidate) {
        return candidate->height() > 0 ? base::History::Found : base::History::Continue;
    });
    return item != nullptr ? indexOf(item) : -1;
}

} // namespace cvd::gui
