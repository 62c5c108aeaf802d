#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"

#include <QList>

namespace cvd::gui {

class SwitchBarItem;

// A row of equal segments over a grey track with an accent underline that slides to the selected
// segment; a click is announced when the slide ends, a silent selection or a revert not at all.
class SwitchBar : public CVWidget
{
    Q_OBJECT

public:
    SwitchBar(QWidget* parent, const QSize& itemSize, int lineThickness, const StyleFont& font,
              const StyleColor& color, bool upperCase);

    void addItem(int id, const QString& text);
    void relayout();
    void selectItem(int id, bool silent);
    void select(SwitchBarItem* item);
    // Back to the item selected before the current one, without announcing it.
    void revertSelection();

    const QList<SwitchBarItem*>& items() const { return m_items; }
    SwitchBarItem* currentItem() const { return m_current; }
    SwitchBarItem* previousItem() const { return m_previous; }
    int underlinePosition() const { return m_underline.value(); }

signals:
    void itemSelected(int id);

public slots:
    void onItemClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onUnderlineChanged();

    QSize m_itemSize;
    QList<SwitchBarItem*> m_items;
    SwitchBarItem* m_current = nullptr;
    SwitchBarItem* m_previous = nullptr;
    bool m_silent = false;
    AnimatedValue<int> m_underline;
    int m_lineThickness;
    StyleFont m_font;
    StyleColor m_color;
    bool m_upperCase;
};

} // namespace cvd::gui
