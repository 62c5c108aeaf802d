#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/cvanimatedwidget.h"
#include "gui/widgets/cvwidgetshadowimpl.h"

#include <QList>

namespace cvd::gui {

class ContextMenuAction;

// A frameless pop-up of text rows with optional icons. The row under the mouse or chosen by the arrow keys is
// highlighted; a left press on a row fades the menu out and emits the row action's toggled(true). A menu
// lives for one pop-up: it deletes itself when hidden.
class ContextMenu : public CVAnimatedWidget, public CVWidgetShadowImpl
{
    Q_OBJECT

public:
    ContextMenu(int width, const StyleColor& background, const StyleColor& textColor, const StyleFont& font,
                bool shadow);
    ~ContextMenu() override;

    // The menu grows by one row; connect the action's toggled(bool) to act on the row.
    ContextMenuAction* addAction(const QString& text, const StylePixmap& icon = StylePixmap(),
                                 const StyleColor& color = StyleColor());
    bool isEmpty() const { return m_actions.isEmpty(); }
    const QList<ContextMenuAction*>& menuActions() const { return m_actions; }
    int rowHeight() const { return m_rowHeight; }
    int hoveredRow() const { return m_hoveredRow; }
    // The row under a point of the widget, -1 for none.
    int rowAt(const QPoint& pos) const;
    // Shows the menu at the point, moved in from the right and bottom edges of the main window's screen.
    static void popup(ContextMenu* menu, const QPoint& globalPos);
    // Where row i is painted.
    QRect rowRect(int row) const;
    // Presses a row as the left button does: fades out and emits its action.
    void activate(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Up and Down move the highlighted row, Return or Space presses it, Escape closes the menu.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int inset() const;
    // Highlights the row (-1 none) and gives it the reader's focus.
    void hoverRow(int row);

    StyleColor m_background;
    StyleColor m_textColor;
    StyleFont m_font;
    QList<ContextMenuAction*> m_actions;
    int m_rowHeight;
    int m_menuWidth;
    int m_iconColumnWidth = 0;
    int m_hoveredRow = -1;
    bool m_shadow;
};

} // namespace cvd::gui
