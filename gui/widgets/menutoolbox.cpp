/*
 * Stacks menu items of one height in a popup and reports the id of the chosen one. Adding an item
 * or changing its visibility renews the last-item mark and then has the box adjust to its content,
 * whose height counts active items only. Inactive items stay in the list, so the indexes used by
 * setItemVisible do not shift.
 */
#include "gui/widgets/menutoolbox.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/menutoolboxitem.h"

namespace cvd::gui {

namespace {

constexpr int SelectionFadeMs = 50;

} // namespace

MenuToolBox::MenuToolBox(QWidget* parent, const QSize& itemSize)
    : ToolBox(parent)
    , m_itemSize(itemSize)
    , m_itemFont(guiStyle().font(FontSlot::Dialog))
    , m_itemColor(guiStyle().color(ColorSlot::Accent))
{
    installControlsAccessibility();
    // Callers that know what the menu acts on name it so.
    setAccessibleName(tr("Menu"));
}

void MenuToolBox::addItem(int id, const QString& text, const StylePixmap& icon, int iconBox, bool badge)
{
    if (!m_items.isEmpty()) {
        m_items.last()->setLast(false);
    }
    auto* item = new MenuToolBoxItem(this, id, text, m_itemFont, m_itemColor, icon, iconBox, badge);
    item->resize(m_itemSize);
    m_items.append(item);
    updateLastFlags();
    adjustToContent();
}

void MenuToolBox::setItemVisible(int index, bool visible)
{
    if (index < 0 || index >= m_items.size()) {
        return;
    }
    MenuToolBoxItem* item = m_items.at(index);
    if (item->isActive() == visible) {
        return;
    }
    item->setActive(visible);
    item->setVisible(visible);
    updateLastFlags();
    adjustToContent();
}

void MenuToolBox::clear()
{
    for (MenuToolBoxItem* item : std::as_const(m_items)) {
        // Deletion is deferred because a receiver of itemSelected may clear the menu while the
        // clicked item's own signal is still being handled.
        item->deleteLater();
    }
    m_items.clear();
}

bool MenuToolBox::isEmpty() const
{
    return std::none_of(m_items.cbegin(), m_items.cend(),
                        [](const MenuToolBoxItem* i) { return i->isActive(); });
}

QSize MenuToolBox::contentSize() const
{
    return QSize(contentWidth(), contentHeight());
}

void MenuToolBox::updateLastFlags()
{
    MenuToolBoxItem* last = nullptr;
    for (MenuToolBoxItem* item : std::as_const(m_items)) {
        // The mark is taken from every item first, so that hiding the bottom one hands it to the
        // nearest active item above.
        item->setLast(false);
        if (item->isActive()) {
            last = item;
        }
    }
    if (last) {
        last->setLast(true);
    }
}

void MenuToolBox::onItemClicked()
{
    const auto* item = qobject_cast<MenuToolBoxItem*>(sender());
    if (!item) {
        return;
    }
    // Copied before the hiding starts, so the signal needs nothing more from the item.
    const int id = item->id();
    hideAnimated(SelectionFadeMs);
    emit itemSelected(id);
}

void MenuToolBox::showChildren()
{
    for (MenuToolBoxItem* item : std::as_const(m_items)) {
        // Showing the box must not bring back items that were switched off.
        item->setVisible(item->isActive());
    }
}

int MenuToolBox::contentWidth() const
{
    return m_itemSize.width();
}

int MenuToolBox::contentHeight() const
{
    const auto active = std::count_if(m_items.cbegin(), m_items.cend(),
                                      [](const MenuToolBoxItem* i) { return i->isActive(); });
    return int(active) * m_itemSize.height();
}

void MenuToolBox::layoutContent()
{
    const bool shadow = isShadowEnabled();
    // With a shadow of 10 and a corner value of 8 the inset is 14; the width below loses 28, which
    // leaves 14 on each side.
    const int s = shadow ? shadowSize() + cornerValue() / 2 : 0;
    int y = contentRect().top() + s;
    for (MenuToolBoxItem* item : std::as_const(m_items)) {
        item->move(s, y);
        // An inactive item is moved but adds no height, so the next active one takes the same
        // place and no gap appears.
        if (!item->isActive()) {
            continue;
        }
        item->resize(shadow ? width() - 2 * shadowSize() - cornerValue() : width(), item->height());
        y += item->height();
    }
}

} // namespace cvd::gui
