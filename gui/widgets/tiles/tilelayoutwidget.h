#pragma once

#include "gui/widgets/cvwidget.h"
#include "gui/widgets/tiles/tilelayout.h"

namespace cvd::gui {

// A tile layout that is a widget: it sizes itself to its tiles and reports their clicks. Tab
// gives it the keyboard: the arrows move the frame from tile to tile, Return or Space clicks the
// framed tile and Delete closes it where tiles have close buttons.
class TileLayoutWidget : public CVWidget, public TileLayout
{
    Q_OBJECT

public:
    TileLayoutWidget(QWidget* parent, int rowHeight);

    // What a click on the tile does, and its close button where tiles have them.
    void clickTile(qint64 id);
    void closeTile(qint64 id);
    // The tile's place among the tiles, -1 when it is not one of them.
    int indexOf(qint64 id) const;

signals:
    void itemSelected(qint64 id);
    void itemHovered(qint64 id);
    void itemClosed(qint64 id);

protected:
    void onItemSelected(qint64 id) override { emit itemSelected(id); }
    void onItemHovered(qint64 id) override { emit itemHovered(id); }
    void onItemClosed(qint64 id) override { emit itemClosed(id); }
    // QWidget::update of a null rectangle repaints nothing.
    void updateArea(const QRect& rect) override { rect.isNull() ? update() : update(rect); }
    void setContentSize(const QSize& size) override { resize(size); }

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Frames the tile at the index, kept within the tiles.
    void frameTile(int index);
};

} // namespace cvd::gui
