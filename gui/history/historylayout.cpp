#include "gui/history/historylayout.h"

#include "base/history/history.h"
#include "base/history/historyservicemessage.h"
#include "gui/history/items/historyitemcomponent.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/historyservicemessageview.h"
#include "gui/history/items/itempainting.h"

#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace cvd::gui {

HistoryLayout::HistoryLayout(base::History* history)
    : m_history(history)
{}

HistoryLayout::~HistoryLayout() = default;

int HistoryLayout::padding()
{
    return historyPx(10);
}

std::unique_ptr<HistoryItemView> HistoryLayout::makeView(base::HistoryItem* item)
{
    if (auto* service = dynamic_cast<base::HistoryServiceMessage*>(item)) {
        return std::make_unique<HistoryServiceMessageView>(service);
    }
    return std::make_unique<HistoryMessageView>(static_cast<base::HistoryMessage*>(item));
}

bool HistoryLayout::isStale() const
{
    return m_history->itemsVersion() != m_version;
}

bool HistoryLayout::sync()
{
    if (m_history->itemsVersion() == m_version) {
        return false;
    }
    m_version = m_history->itemsVersion();
    std::unordered_map<const base::HistoryItem*, Row> old;
    old.reserve(m_rows.size());
    for (Row& row : m_rows) {
        old.emplace(row.item, std::move(row));
    }
    const QList<base::HistoryItem*>& items = m_history->items();
    std::vector<Row> rows;
    rows.reserve(std::size_t(items.size()));
    for (base::HistoryItem* item : items) {
        auto found = old.find(item);
        if (found != old.end() && found->second.serial == item->serial()) {
            rows.push_back(std::move(found->second));
            old.erase(found);
            continue;
        }
        Row row;
        row.item = item;
        row.serial = item->serial();
        row.view = makeView(item);
        row.height = -1;
        rows.push_back(std::move(row));
    }
    m_rows = std::move(rows);
    m_index.clear();
    m_serials.clear();
    m_index.reserve(qsizetype(m_rows.size()));
    m_serials.reserve(qsizetype(m_rows.size()));
    for (int i = 0; i < count(); ++i) {
        m_index.insert(m_rows[std::size_t(i)].item, i);
        m_serials.insert(m_rows[std::size_t(i)].serial, i);
    }
    return true;
}

void HistoryLayout::layRow(Row& row, bool refresh)
{
    if (refresh) {
        if (auto* message = dynamic_cast<HistoryMessageView*>(row.view.get())) {
            message->refresh();
        }
    }
    row.view->resizeWithComponents(m_width);
    row.height = row.view->isHidden() ? 0 : row.view->componentsHeight() + row.view->height();
}

bool HistoryLayout::placeComponents()
{
    bool moved = false;
    QDate previous;
    const base::HistoryItem* bar = m_history->unreadBarItem();
    m_unreadBarItem = bar;
    for (Row& row : m_rows) {
        HistoryItemView* view = row.view.get();
        const bool hidden = view->isHidden();
        bool day = false;
        if (!hidden) {
            const QDate date = view->dayDate();
            day = !previous.isValid() || date != previous;
            previous = date;
        }
        const bool unread = !hidden && row.item == bar;
        bool changed = false;
        if (view->hasComponent(HistoryItemComponent::DaySeparator) != day) {
            view->setComponent(HistoryItemComponent::DaySeparator, day, false);
            changed = true;
        }
        if (view->hasComponent(HistoryItemComponent::UnreadBar) != unread) {
            view->setComponent(HistoryItemComponent::UnreadBar, unread, false);
            changed = true;
        }
        if (changed && row.height >= 0) {
            row.height = hidden ? 0 : view->componentsHeight() + view->height();
            moved = true;
        }
    }
    return moved;
}

int HistoryLayout::resizeGetHeight(int width, bool refresh)
{
    const bool rowsChanged = sync();
    const QSet<base::HistoryItem*> changed = m_history->takeChangedItems();
    const bool newWidth = width != m_width;
    m_width = width;
    bool moved = rowsChanged;
    int firstMoved = m_height;
    if (rowsChanged || !changed.isEmpty() || m_unreadBarItem != m_history->unreadBarItem()) {
        if (placeComponents()) {
            moved = true;
            firstMoved = 0;
        }
    }
    if (rowsChanged || newWidth) {
        for (Row& row : m_rows) {
            if (newWidth || row.height < 0) {
                layRow(row, false);
                moved = true;
            }
        }
    }
    for (base::HistoryItem* item : changed) {
        const int index = indexOf(item);
        if (index < 0) {
            continue;
        }
        Row& row = m_rows[std::size_t(index)];
        const int before = row.height;
        layRow(row, refresh);
        if (row.height != before) {
            moved = true;
            firstMoved = std::min(firstMoved, row.top);
        } else {
            m_dirty.append({row.top, row.top + row.height});
        }
    }
    if (moved || newWidth) {
        sumTops();
        m_dirty.append({rowsChanged || newWidth ? 0 : firstMoved, std::max(m_height, firstMoved)});
    }
    return m_height;
}

void HistoryLayout::sumTops()
{
    int top = padding();
    for (Row& row : m_rows) {
        row.top = top;
        top += row.height;
    }
    m_height = m_rows.empty() ? 0 : top + padding();
}

int HistoryLayout::firstBelow(int y) const
{
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), y,
                               [](int value, const Row& row) { return value < row.top + row.height; });
    return int(it - m_rows.begin());
}

int HistoryLayout::indexAt(int y) const
{
    const int index = firstBelow(y);
    if (index >= count()) {
        return -1;
    }
    const Row& row = m_rows[std::size_t(index)];
    return y >= row.top && y < row.top + row.height ? index : -1;
}

int HistoryLayout::indexOf(const base::HistoryItem* item) const
{
    return m_index.value(item, -1);
}

HistoryItemView* HistoryLayout::viewOf(const base::HistoryItem* item) const
{
    const int index = indexOf(item);
    return index < 0 ? nullptr : viewAt(index);
}

int HistoryLayout::indexOfSerial(quint64 serial) const
{
    return m_serials.value(serial, -1);
}

int HistoryLayout::lastRowAbove(int y) const
{
    for (int index = std::min(firstBelow(y), count()) - 1; index >= 0; --index) {
        const Row& row = m_rows[std::size_t(index)];
        if (row.height > 0 && row.top + row.height <= y) {
            return index;
        }
    }
    return -1;
}

} // namespace cvd::gui
