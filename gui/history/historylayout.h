#pragma once

#include <QList>
#include <QPair>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QElapsedTimer;

namespace cvd::base {
class History;
class HistoryBlock;
class HistoryItem;
} // namespace cvd::base

namespace cvd::gui {

class HistoryItemView;

// The rows of one history in a chat view: a view per listed item, made when the history first
// measures it, with the day separator above the first row of each day and the unread bar above the
// first unread message. The history lays its blocks out with the measure this installs, so tops,
// heights and the item at a point are the blocks'; rows are numbered in the history's item order.
// A new width, and a long chat opened, are laid out block by block: the view's rows at once, the
// others as they settle. A row not laid out yet has no view and an estimated height.
class HistoryLayout
{
public:
    explicit HistoryLayout(base::History* history);
    ~HistoryLayout();

    HistoryLayout(const HistoryLayout&) = delete;
    HistoryLayout& operator=(const HistoryLayout&) = delete;

    base::History* history() const { return m_history; }

    // Follows the history's item list: the rows' numbering, no view for items that left, whose
    // views are dropped unread, so a destroyed one is never touched; it costs what joined or left.
    // True when rows changed. Until then, a row whose item left the list is gone from every
    // question about the rows, and an item that joined is no row yet.
    bool sync();
    // The history's item list changed since the last sync.
    bool isStale() const;
    // Stale, or the history's blocks wait to be laid out again.
    bool needsLayout() const;
    // Syncs, lays the changed items out again (those whose content changed read it again first,
    // whoever lays out) and has the history lay its blocks out for the width; returns the height,
    // padding included. A new width lays no row out: each keeps its height from the last width as
    // an estimate until the rows are settled (layOutAround, layOutRow, settle); so does the first
    // width of a chat of more than SliceRows rows, a row never shown taking EstimatedHeight.
    int resizeGetHeight(int width);
    // Rows of the history keep heights of another width.
    bool isSettling() const { return m_settling; }
    // Lays out for the width the blocks around the scroll anchor, or the bottom without one: those
    // a view of the height shows from the anchor on, with the height again above and below. True
    // when heights changed.
    bool layOutAround(int viewHeight);
    // Lays out for the width the block of the row; true when heights changed.
    bool layOutRow(int index);
    // Lays out the next blocks not yet at the width, nearest the anchor first, at most SliceRows
    // rows or SliceMs; true while rows remain. The history must not be stale.
    bool settle();
    static constexpr int SliceRows = 400;
    static constexpr int SliceMs = 6;
    static constexpr int EstimatedHeight = 60;

    // The chat view leaves the history: the measure is taken back at once, the views stay until
    // released.
    void leave();
    // Destroys the views of at most SliceRows rows or for SliceMs; true while some remain.
    bool release();

    int width() const { return m_width; }
    int height() const;
    static int padding();

    int count() const;
    bool isEmpty() const { return count() == 0; }
    base::HistoryItem* itemAt(int index) const;
    HistoryItemView* viewAt(int index) const { return viewOf(itemAt(index)); }
    int rowTop(int index) const;
    int rowHeight(int index) const;
    // The row whose band holds y; -1 above, below or between no rows.
    int indexAt(int y) const;
    // The first row whose bottom lies below y; count() when none.
    int firstBelow(int y) const;
    // -1 for an item that is not a row.
    int indexOf(const base::HistoryItem* item) const;
    HistoryItemView* viewOf(const base::HistoryItem* item) const;
    // The row of the item with the serial, -1 when it left.
    int indexOfSerial(quint64 serial) const;
    // The last row with a height lying wholly above y; -1 when none.
    int lastRowAbove(int y) const;

    // The bands (top, bottom) of rows that changed since the last call.
    QList<QPair<int, int>> takeDirtyBands() { return std::exchange(m_dirty, {}); }

private:
    struct Row
    {
        quint64 serial = 0;
        std::unique_ptr<HistoryItemView> view;
    };

    // The measure the history's blocks are laid out with: the row's components follow its place,
    // its body is laid out again only for a new width.
    int measure(base::HistoryItem* item, int width);
    // The height of a row without a view while estimating: its last one, if it had one, else
    // EstimatedHeight.
    static int estimate(const base::HistoryItem* item);
    // The map of views holds every row and some more without growing.
    void reserveRows();
    // Finds the rows among the history's items: those the last sync saw, between the items that
    // joined since above and below them.
    void countRows() const;
    Row& rowOf(base::HistoryItem* item);
    // The nearest listed item before this one that shows, null for none.
    static base::HistoryItem* previousShown(const base::HistoryItem* item);
    static int shownHeight(const HistoryItemView* view);
    // Makes the views of the block's rows at the width until the slice's time or rows run out;
    // true when all are made.
    bool prepareRows(base::HistoryBlock* block, const QElapsedTimer& timer, int& rows);
    // Whether every row of the block has been laid out for the width.
    bool isLaidOut(const base::HistoryBlock* block) const;
    // Lays the block's rows out for the width unless they are; the rows laid out.
    int layOutBlock(base::HistoryBlock* block);
    // After blocks were laid out: their followers move, the bands repaint; true when any moved.
    bool placeBlocks(int before, bool laid);
    // The settling restarts from the block: the first taken down is this one.
    void startSweep(int block);
    // The index of the scroll anchor's block, the last block without an anchor; -1 for none.
    int anchorBlock() const;

    base::History* m_history;
    std::unordered_map<const base::HistoryItem*, Row> m_rows;
    // The items that left the history's list since the last sync while they had views, with their
    // serials: a later item may take a destroyed one's address.
    std::vector<std::pair<const base::HistoryItem*, quint64>> m_left;
    // The rows the map of views holds without growing.
    qsizetype m_reserved = 0;
    mutable quint64 m_countedVersion = ~quint64(0);
    mutable int m_firstRow = 0;
    mutable int m_rowCount = 0;
    quint64 m_version = ~quint64(0);
    const base::HistoryItem* m_unreadBarItem = nullptr;
    int m_width = 0;
    // While settling, rows of views at another width are measured at the height they have, rows
    // without a view at their estimate.
    bool m_estimating = false;
    bool m_leftHistory = false;
    bool m_settling = false;
    // The blocks settle outwards from where the view was: the next below and the next above, the
    // history's item list version the sweep began at, and the side that takes the next turn.
    int m_below = 0;
    int m_above = -1;
    quint64 m_sweepVersion = 0;
    bool m_downTurn = true;
    // The block whose rows' views settling made at the width, not laid out yet; only compared.
    const base::HistoryBlock* m_prepared = nullptr;
    QList<QPair<int, int>> m_dirty;
};

} // namespace cvd::gui
