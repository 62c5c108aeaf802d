#pragma once

#include <QHash>
#include <QList>
#include <QPair>

#include <memory>
#include <vector>

namespace cvd::base {
class History;
class HistoryItem;
} // namespace cvd::base

namespace cvd::gui {

class HistoryItemView;

// The rows of one history laid out for a chat view's width: a view per listed item, each row's
// top, the day separator above the first row of each day and the unread bar above the first unread
// message. Only new and changed rows are laid out again, every row only for a new width; the
// tops are summed again when heights moved.
class HistoryLayout
{
public:
    explicit HistoryLayout(base::History* history);
    ~HistoryLayout();

    HistoryLayout(const HistoryLayout&) = delete;
    HistoryLayout& operator=(const HistoryLayout&) = delete;

    base::History* history() const { return m_history; }

    // Follows the history's item list: views for new items, none for items that left. Nothing is
    // read of an item that left, so a destroyed one is never touched. True when rows changed.
    bool sync();
    // The history's item list changed since the last sync.
    bool isStale() const;
    // Syncs, lays the changed items out again (reading their data again when refresh is set) and,
    // for a new width, every row; returns the height, padding included.
    int resizeGetHeight(int width, bool refresh = false);

    int width() const { return m_width; }
    int height() const { return m_height; }
    static int padding();

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    base::HistoryItem* itemAt(int index) const { return m_rows[std::size_t(index)].item; }
    HistoryItemView* viewAt(int index) const { return m_rows[std::size_t(index)].view.get(); }
    int rowTop(int index) const { return m_rows[std::size_t(index)].top; }
    int rowHeight(int index) const { return m_rows[std::size_t(index)].height; }
    // The row whose band holds y; -1 above, below or between no rows.
    int indexAt(int y) const;
    // The first row whose bottom lies below y; count() when none.
    int firstBelow(int y) const;
    // -1 for an item that is not a row.
    int indexOf(const base::HistoryItem* item) const;
    HistoryItemView* viewOf(const base::HistoryItem* item) const;
    // The row of the item with the serial, -1 when it left.
    int indexOfSerial(quint64 serial) const;
    // The last message row lying wholly above y; -1 when none.
    int lastRowAbove(int y) const;

    // The bands (top, bottom) of rows that changed since the last call.
    QList<QPair<int, int>> takeDirtyBands() { return std::exchange(m_dirty, {}); }

private:
    struct Row
    {
        base::HistoryItem* item = nullptr;
        quint64 serial = 0;
        std::unique_ptr<HistoryItemView> view;
        int top = 0;
        int height = 0;
    };

    static std::unique_ptr<HistoryItemView> makeView(base::HistoryItem* item);
    // Day separators and the unread bar on the rows that carry them; true when one moved.
    bool placeComponents();
    void layRow(Row& row, bool refresh);
    void sumTops();

    base::History* m_history;
    std::vector<Row> m_rows;
    QHash<const base::HistoryItem*, int> m_index;
    QHash<quint64, int> m_serials;
    quint64 m_version = ~quint64(0);
    const base::HistoryItem* m_unreadBarItem = nullptr;
    int m_width = 0;
    int m_height = 0;
    QList<QPair<int, int>> m_dirty;
};

} // namespace cvd::gui
