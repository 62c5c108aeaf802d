#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/toolbox.h"

#include <QList>

namespace cvd::gui {

class MenuToolBoxItem;

// A tool box with a vertical list of rows; a click on a row fades the box out and reports the
// row's id.
class MenuToolBox : public ToolBox
{
    Q_OBJECT

public:
    MenuToolBox(QWidget* parent, const QSize& itemSize);

    // iconBox: the square the icon is centred in, -1 for the icon's own size.
    void addItem(int id, const QString& text, const StylePixmap& icon = StylePixmap(), int iconBox = -1,
                 bool badge = false);
    void setItemVisible(int index, bool visible);
    void clear();
    // For items added afterwards.
    void setItemColor(const StyleColor& color) { m_itemColor = color; }
    void setItemFont(const StyleFont& font) { m_itemFont = font; }
    // True when no row is active.
    bool isEmpty() const;
    QSize contentSize() const;
    const QList<MenuToolBoxItem*>& items() const { return m_items; }

    int contentWidth() const override;
    int contentHeight() const override;

signals:
    void itemSelected(int id);

public slots:
    void onItemClicked();

protected:
    void showChildren() override;
    void layoutContent() override;

private:
    void updateLastFlags();

    QSize m_itemSize;
    QList<MenuToolBoxItem*> m_items;
    StyleFont m_itemFont;
    StyleColor m_itemColor;
};

} // namespace cvd::gui
