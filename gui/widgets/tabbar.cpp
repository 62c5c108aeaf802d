/*
 * Keeps a row of equal tabs with one current item and an underline that slides to it. Items are
 * added first, then adjustToItems() sizes the bar, and the resulting resize event places them. A
 * selection, by click or by id, announces itself at once without waiting for the slide.
 */
#include "gui/widgets/tabbar.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/tabbaritem.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int SlideMs = 120;

} // namespace

TabBar::TabBar(QWidget* parent, const QSize& itemSize)
    : CVWidget(parent)
    , m_itemSize(itemSize)
    , m_underline(easeLinear, [this] { update(); })
    , m_underlineThickness(px(3))
{
    installControlsAccessibility();
    m_underline.setValue(0);
}

void TabBar::addItem(int id, const QString& text)
{
    if (!m_items.isEmpty()) {
        // Only the newest item carries the last mark, so the former holder gives it up first.
        m_items.last()->setLast(false);
    }
    auto* item = new TabBarItem(this, id, text);
    connect(item, &TabBarItem::clicked, this, &TabBar::onItemClicked);
    item->resize(m_itemSize);
    item->setLast(true);
    m_items.append(item);
}

void TabBar::adjustToItems()
{
    resize(m_itemSize.width() * int(m_items.size()), m_itemSize.height() + m_underlineThickness + px(1));
}

void TabBar::selectItem(int id)
{
    for (TabBarItem* item : std::as_const(m_items)) {
        if (item->id() == id) {
            select(item);
            return;
        }
    }
}

void TabBar::onItemClicked()
{
    select(qobject_cast<TabBarItem*>(sender()));
}

void TabBar::select(TabBarItem* item)
{
    if (!item) {
        return;
    }
    if (m_current) {
        m_current->setChecked(false);
    }
    item->setChecked(true);
    // The target is the item's current x, so the items must have been placed before one is
    // selected.
    m_underline.animate(m_underline.value(), item->x(), SlideMs);
    m_current = item;
    // Emitted after m_current is updated, and also when the current item is selected again.
    emit itemSelected(item->id());
}

void TabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int bottom = rect().bottom();
    painter.setPen(Qt::NoPen);
    painter.setBrush(guiStyle().color(ColorSlot::Accent).brush());
    painter.drawRect(m_underline.value(), bottom - px(3), m_itemSize.width(), px(3));
    painter.setPen(guiStyle().color(ColorSlot::Separator).pen());
    // Drawn after the underline, so the separator runs across its lowest row.
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

void TabBar::resizeEvent(QResizeEvent*)
{
    int x = 0;
    for (TabBarItem* item : std::as_const(m_items)) {
        item->move(x, 0);
        item->raise();
        x += item->width();
    }
}

} // namespace cvd::gui
