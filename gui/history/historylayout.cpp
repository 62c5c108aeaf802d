#include "gui/history/historylayout.h"

#include "base/history/history.h"
#include "base/history/historyblock.h"
#include "base/history/historyservicemessage.h"
#include "gui/history/items/historyitemcomponent.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/historyservicemessageview.h"
#include "gui/history/items/itempainting.h"

#include <QSet>

#include <algorithm>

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
}

HistoryLayout::~HistoryLayout()
{
    m_history->setItemHeight({}, 0);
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
    m_checkedVersion = m_version;
    const QList<base::HistoryItem*>& items = m_history->items();
    std::unordered_map<const base::HistoryItem*, Row> rows;
    rows.reserve(std::size_t(items.size()));
    m_items.assign(items.cbegin(), items.cend());
    m_itemSerials.clear();
    m_itemSerials.reserve(m_items.size());
    for (base::HistoryItem* item : m_items) {
        // Only listed items are read: a view whose item left is dropped unread.
        auto found = m_rows.find(item);
        if (found != m_rows.end() && found->second.serial == item->serial()) {
            rows.emplace(item, std::move(found->second));
        }
        m_itemSerials.push_back(item->serial());
    }
    m_rows = std::move(rows);
    m_lastShown = nullptr;
    indexItems();
    return true;
}

void HistoryLayout::dropLeftItems() const
{
    if (m_history->itemsVersion() == m_checkedVersion) {
        return;
    }
    m_checkedVersion = m_history->itemsVersion();
    const QList<base::HistoryItem*>& items = m_history->items();
    QSet<const base::HistoryItem*> listed;
    listed.reserve(items.size());
    for (const base::HistoryItem* item : items) {
        listed.insert(item);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        base::HistoryItem* item = m_items[i];
        // Only a listed item is read; a new item may have the address of one destroyed.
        if (listed.contains(item) && item->serial() == m_itemSerials[i]) {
            m_items[kept] = item;
            m_itemSerials[kept] = m_itemSerials[i];
            ++kept;
        }
    }
    if (kept != m_items.size()) {
        m_items.resize(kept);
        m_itemSerials.resize(kept);
        indexItems();
    }
}

void HistoryLayout::indexItems() const
{
    m_index.clear();
    m_serials.clear();
    m_index.reserve(qsizetype(m_items.size()));
    m_serials.reserve(qsizetype(m_items.size()));
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        m_index.insert(m_items[i], int(i));
        m_serials.insert(m_itemSerials[i], int(i));
    }
}

int HistoryLayout::count() const
{
    dropLeftItems();
    return int(m_items.size());
}

base::HistoryItem* HistoryLayout::itemAt(int index) const
{
    dropLeftItems();
    return m_items[std::size_t(index)];
}

HistoryLayout::Row& HistoryLayout::rowOf(base::HistoryItem* item)
{
    Row& row = m_rows[item];
    if (row.view == nullptr || row.serial != item->serial()) {
        row.serial = item->serial();
        row.view = makeView(item);
        row.day = row.view->dayDate();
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

int HistoryLayout::measure(base::HistoryItem* item, int width)
{
    Row& row = rowOf(item);
    HistoryItemView* view = row.view.get();
    const bool hidden = view->isHidden();
    bool day = false;
    if (!hidden) {
        base::HistoryItem* previous = previousShown(item);
        // Rows are mostly measured in order: the last shown one is the previous one.
        const bool last =
            previous != nullptr && previous == m_lastShown && previous->serial() == m_lastShownSerial;
        day = previous == nullptr || (last ? m_lastShownDay : rowOf(previous).day) != row.day;
        m_lastShown = item;
        m_lastShownSerial = item->serial();
        m_lastShownDay = row.day;
    }
    view->setComponent(HistoryItemComponent::DaySeparator, day, false);
    view->setComponent(HistoryItemComponent::UnreadBar, !hidden && item == m_history->unreadBarItem(), false);
    if (view->historyWidth() != width) {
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
    const bool whole = m_history->isLayoutInvalid() || width != m_width;
    m_width = width;
    // A moved unread bar changes the heights of the rows it leaves and joins.
    bool relayout = m_unreadBarItem != m_history->unreadBarItem();
    m_unreadBarItem = m_history->unreadBarItem();
    for (base::HistoryItem* item : changed) {
        if (indexOf(item) < 0) {
            continue;
        }
        Row& row = rowOf(item);
        if (relaid.contains(item)) {
            if (auto* message = dynamic_cast<HistoryMessageView*>(row.view.get())) {
                message->refresh();
            }
        }
        const int was = item->height();
        row.view->resizeWithComponents(width);
        if (measure(item, width) != was) {
            relayout = true;
        } else if (!whole) {
            m_dirty.append({item->absoluteTop(), item->absoluteTop() + was});
        }
    }
    if (relayout) {
        m_history->invalidateLayout();
    }
    m_history->resizeGetHeight(width);
    if (whole || relayout || height() != before) {
        m_dirty.append({0, std::max(height(), before)});
    }
    return height();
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
    dropLeftItems();
    return m_index.value(item, -1);
}

HistoryItemView* HistoryLayout::viewOf(const base::HistoryItem* item) const
{
    const auto found = m_rows.find(item);
    return found != m_rows.end() && found->second.serial == item->serial() ? found->second.view.get()
                                                                           : nullptr;
}

int HistoryLayout::indexOfSerial(quint64 serial) const
{
    dropLeftItems();
    return m_serials.value(serial, -1);
}

int HistoryLayout::lastRowAbove(int y) const
{
    const base::HistoryItem* item = m_history->findItemAbove(y, [](const base::HistoryItem* candidate) {
        return candidate->height() > 0 ? base::History::Found : base::History::Continue;
    });
    return item != nullptr ? indexOf(item) : -1;
}

} // namespace cvd::gui
