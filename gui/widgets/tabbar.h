#pragma once

#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"

#include <QList>

namespace cvd::gui {

class TabBarItem;

// A row of equal tabs with an accent underline that slides to the selected one; a selection is
// announced at once.
class TabBar : public CVWidget
{
    Q_OBJECT

public:
    TabBar(QWidget* parent, const QSize& itemSize);

    void addItem(int id, const QString& text);
    void adjustToItems();
    void selectItem(int id);
    void select(TabBarItem* item);

    const QList<TabBarItem*>& items() const { return m_items; }
    TabBarItem* currentItem() const { return m_current; }
    int underlinePosition() const { return m_underline.value(); }
    int underlineThickness() const { return m_underlineThickness; }

signals:
    void itemSelected(int id);

public slots:
    void onItemClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize m_itemSize;
    QList<TabBarItem*> m_items;
    TabBarItem* m_current = nullptr;
    AnimatedValue<int> m_underline;
    int m_underlineThickness;
};

} // namespace cvd::gui
