#pragma once

#include "gui/style/stylecolor.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

class QPainter;

namespace cvd::gui {

class TileLayoutItem;
class TileLayoutItemUpdater;
struct TileRow;

// Packs tiles into justified rows that keep each tile's aspect ratio and fill the width, or into a
// fixed number of equal columns; paints them with a hover frame and optional close buttons. A host
// is a widget (TileLayoutWidget) or any object that forwards painting, size and mouse to it.
class TileLayout
{
public:
    enum CloseButtonMode
    {
        NoCloseButton = 0,
        CloseOnHovered = 1,
        CloseOnEvery = 2,
    };

    explicit TileLayout(int rowHeight);
    virtual ~TileLayout();

    TileLayout(const TileLayout&) = delete;
    TileLayout& operator=(const TileLayout&) = delete;

    void setRowHeight(int height) { m_rowHeight = height; }
    int rowHeight() const { return m_rowHeight; }
    void setColumns(int columns) { m_columns = columns; }
    void setMaxRowHeight(int height);
    void setTileSpacing(int spacing);
    int tileSpacing() const { return m_spacing; }
    void setFrameWidth(int width);
    int frameWidth() const { return m_frameWidth; }
    void setHeaderHeight(int height);
    void setAvailableWidth(int width, bool marginsIncluded);
    int availableWidth() const { return m_availableWidth; }
    void setBalanceLastRows(bool on) { m_balanceLastRows = on; }
    void setSingleFirstTile(bool on) { m_singleFirstTile = on; }
    void setUniformRowHeight(bool on) { m_uniformRowHeight = on; }
    void setSmallCloseButtons(bool on) { m_smallCloseButtons = on; }
    bool hasSmallCloseButtons() const { return m_smallCloseButtons; }
    void setCloseButtonMode(int mode) { m_closeButtonMode = mode; }
    int closeButtonMode() const { return m_closeButtonMode; }
    // A null colour paints the text in the placeholder colour; flags 0 centre it.
    void setEmptyText(const QString& text, const StyleColor& color, int flags);
    void setEmptyHeight(int height);
    void setRect(const QRect& rect) { m_rect = rect; }
    const QRect& rect() const { return m_rect; }
    // The part a scrolling host shows; null shows everything.
    void setVisibleRect(const QRect& rect) { m_visibleRect = rect; }

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    int rowCount() const { return int(m_rows.size()); }

    // Under a random id.
    bool addItem(TileLayoutItem* item);
    // Takes the tile; false for a null tile, a taken id, or in justified rows a tile without size.
    bool addItem(qint64 id, TileLayoutItem* item);
    // Hands the tile back to the caller.
    bool removeItem(qint64 id);
    // Deletes every tile.
    void clear();
    TileLayoutItem* item(qint64 id) const { return m_itemsById.value(id); }
    TileLayoutItem* itemAt(int index) const;
    TileLayoutItem* hoveredItem() const { return m_hovered; }

    // Repaints the tile on a later pass of the event loop, once however often it is asked.
    void scheduleItemUpdate(qint64 id);
    QSet<qint64> takePendingUpdates();

    void paint(QPainter& painter);
    int contentHeight() const;
    int contentWidth() const;
    void handleMouseMove(const QPoint& pos);
    void handleRelease();
    // Forgets the hovered tile as the pointer leaves the host.
    void clearHover();
    void relayout();

    // The close button's rectangle of a tile, as it is painted.
    QRect closeButtonRect(const TileLayoutItem& item) const;

protected:
    virtual void onItemSelected(qint64) {}
    virtual void onItemHovered(qint64) {}
    virtual void onItemClosed(qint64) {}
    // A null rectangle stands for the whole layout.
    virtual void updateArea(const QRect&) {}
    virtual void setContentSize(const QSize& size) { m_rect.setSize(size); }

private:
    friend class TileLayoutItem;

    void placeItem(TileLayoutItem* item);
    void placeInRow(TileLayoutItem* item, bool force);
    void appendToRow(TileRow* row, TileLayoutItem* item);
    void finishRow(TileRow* row);
    void setRowHeightOf(TileRow* row, float height);
    void clearRows();
    void updateGeometry();
    void paintRow(QPainter& painter, const TileRow& row);

    int m_rowHeight;
    int m_maxRowHeight = 0;
    int m_spacing;
    int m_sideReserve;
    int m_headerHeight = 0;
    int m_frameWidth;
    int m_columns = 0;
    bool m_marginsIncluded = false;
    bool m_balanceLastRows = false;
    bool m_singleFirstTile = false;
    bool m_uniformRowHeight = false;
    int m_closeButtonMode = NoCloseButton;
    QHash<qint64, TileLayoutItem*> m_itemsById;
    QList<TileLayoutItem*> m_items;
    QSet<qint64> m_pendingUpdates;
    TileLayoutItemUpdater* m_updater = nullptr;
    TileLayoutItem* m_hovered = nullptr;
    QList<TileRow*> m_rows;
    int m_availableWidth = 0;
    int m_placedCount = 0;
    TileRow* m_currentRow = nullptr;
    QRect m_rect;
    QRect m_visibleRect;
    int m_emptyHeight = 0;
    QString m_emptyText;
    int m_emptyTextFlags = 0;
    StyleColor m_emptyTextColor;
    bool m_smallCloseButtons = false;
};

} // namespace cvd::gui
