#pragma once

#include "gui/history/items/historyitemcomponent.h"
#include "gui/text/link.h"
#include "gui/text/textrange.h"

#include <QDate>
#include <QPoint>
#include <QRect>

#include <array>
#include <functional>
#include <memory>

class QPainter;

namespace cvd::base {
class History;
class HistoryItem;
} // namespace cvd::base

namespace cvd::gui {

// How a history row lays itself out, paints and answers the pointer. The row's data is the
// history's item; the view keeps what only drawing needs (sizes, the components above the row,
// the pointer). Coordinates are relative to the row's top-left corner.
class HistoryItemView
{
public:
    // Bits of paint's state.
    enum State : quint8
    {
        Selected = 0x1,
        Outlined = 0x2,
    };
    static constexpr int ComponentSpacing = 16;
    static constexpr qint64 PointerRepaintMs = 100;

    explicit HistoryItemView(base::HistoryItem* item);
    virtual ~HistoryItemView();

    HistoryItemView(const HistoryItemView&) = delete;
    HistoryItemView& operator=(const HistoryItemView&) = delete;

    base::HistoryItem* item() const { return m_item; }
    base::History* history() const;

    virtual void mouseMove(const QPoint& point);
    virtual void mousePress(const QPoint&) {}
    virtual void mouseRelease(const QPoint&) {}
    virtual bool isSelectable() const { return false; }
    virtual QString selectedText(TextRange) const { return {}; }
    virtual TextRange adjustSelection(TextRange selection, SelectionUnit) const { return selection; }
    // A hidden row has height 0 and paints nothing.
    virtual bool isHidden() const;
    // Lays the body out for the width, stores height and width, returns the height.
    virtual int resizeGetHeight(int width) = 0;
    virtual void paint(QPainter& painter, int top, quint8 state, TextRange selection) = 0;
    // The click target under the point and whether the point is over selectable text.
    virtual bool hitTest(int x, int y, base::LinkPtr& link, bool& overText);
    virtual quint16 textCursorAt(int x, int y) const;
    virtual bool contains(int x, int y) const;
    virtual void updateTimeText() {}

    int height() const { return m_height; }
    int width() const { return m_width; }
    int totalHeight() const { return m_totalHeight; }
    // The width of the chat view the bubble is placed in.
    int historyWidth() const { return m_historyWidth; }
    // The width a row's content is laid out for in a chat view of the given width.
    static int itemWidthFor(int historyWidth);
    QDate dayDate() const { return dayOf(m_item); }
    // The local day of the item's date; null for an item that is not a message.
    static QDate dayOf(const base::HistoryItem* item);

    // Lays out components and body for a chat view of the width; returns the total height.
    int resizeWithComponents(int historyWidth);
    int componentsHeight() const;
    // Adds a component of the kind or removes it; relayout asks the history for a new layout.
    void setComponent(int kind, bool present, bool relayout);
    bool hasComponent(int kind) const { return m_components[std::size_t(kind)] != nullptr; }
    const HistoryItemComponent* component(int kind) const { return m_components[std::size_t(kind)].get(); }
    // The kind of the component whose band holds y; -1 for none.
    int componentAt(int y) const;
    void paintWithComponents(QPainter& painter, int top, quint8 state, TextRange selection);
    // Row coordinates, components included.
    bool itemContains(int x, int y) const;
    quint16 itemTextCursorAt(int x, int y) const;
    bool itemHitTest(int x, int y, base::LinkPtr& link, bool& overText);

    // Asks the history to redraw the row; relayout lays it out again first.
    void requestUpdate(bool relayout);
    // Pointer movement over a video repaints the row, at most every PointerRepaintMs.
    void setTracksPointer(bool on) { m_tracksPointer = on; }
    bool tracksPointer() const { return m_tracksPointer; }
    const QPoint& pointer() const { return m_pointer; }
    qint64 lastPointerRepaint() const { return m_lastPointerRepaint; }
    // The monotonic millisecond clock; the process clock unless a test gives its own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    qint64 now() const;

    // The row became hidden: its day separator goes to the next visible row of the same day, its
    // unread bar to the next visible row whatever its day. viewOf gives the view of a row.
    void onHiddenChanged(const std::function<HistoryItemView*(base::HistoryItem*)>& viewOf);

    // The nearest following or preceding row the match accepts (visible rows when empty); a
    // stop predicate that accepts a row first ends the search with null.
    using ItemPredicate = std::function<bool(base::HistoryItem*)>;
    base::HistoryItem* findNext(const ItemPredicate& match, const ItemPredicate& stop = {}) const;
    base::HistoryItem* findPrevious(const ItemPredicate& match, const ItemPredicate& stop = {}) const;
    static bool isItemHidden(const base::HistoryItem* item);

protected:
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

private:
    base::HistoryItem* find(int step, const ItemPredicate& match, const ItemPredicate& stop) const;

    base::HistoryItem* m_item;
    int m_height = 0;
    int m_width = 0;
    int m_totalHeight = 0;
    int m_historyWidth = 0;
    bool m_tracksPointer = false;
    qint64 m_lastPointerRepaint = 0;
    QPoint m_pointer;
    std::array<std::unique_ptr<HistoryItemComponent>, 2> m_components;
    std::function<qint64()> m_clock;
};

} // namespace cvd::gui
