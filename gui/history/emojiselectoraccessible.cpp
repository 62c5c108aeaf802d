/*
 * Extends the selector's accessible children with the strip's painted icons, which have no widgets
 * of their own. Child indexes run through the widgets first and the slots after them, an order
 * that childCount, child, indexOfChild and EmojiSelector::focusSlot must share. Slot interfaces
 * are created on first request and kept by id in m_slots.
 */
#include "gui/history/emojiselectoraccessible.h"

#include "gui/history/emojiselector.h"
#include "gui/history/emojistripslotaccessible.h"

namespace cvd::gui {

EmojiSelectorAccessible::EmojiSelectorAccessible(EmojiSelector* selector)
    : QAccessibleWidget(selector, QAccessible::Pane)
{}

// The slots were registered by child(), so they are removed from Qt's accessibility registry here
// along with their owner.
EmojiSelectorAccessible::~EmojiSelectorAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_slots)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

EmojiSelector* EmojiSelectorAccessible::selector() const
{
    return static_cast<EmojiSelector*>(widget());
}

int EmojiSelectorAccessible::slotCount() const
{
    return selector()->isVisible() && selector()->currentTab() == EmojiSelector::EmojiTab
               ? selector()->stripSlotCount()
               : 0;
}

int EmojiSelectorAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + slotCount();
}

QAccessibleInterface* EmojiSelectorAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) {
        return QAccessibleWidget::child(index);
    }
    const int slot = index - widgets;
    if (slot >= slotCount()) {
        return nullptr;
    }
    // Fills the list without gaps, so that a slot's position in m_slots is its number: a first
    // request for slot 3 creates slots 0 to 3.
    while (m_slots.size() <= slot) {
        m_slots.append(QAccessible::registerAccessibleInterface(
            new EmojiStripSlotAccessible(selector(), int(m_slots.size()))));
    }
    return QAccessible::accessibleInterface(m_slots[slot]);
}

int EmojiSelectorAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* strip = dynamic_cast<const EmojiStripSlotAccessible*>(child);
    if (strip != nullptr) {
        // A slot interface outlives a tab change, but while the strip is hidden it is no child and
        // has no index.
        return strip->slot() < slotCount() ? QAccessibleWidget::childCount() + strip->slot() : -1;
    }
    return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* EmojiSelectorAccessible::childAt(int x, int y) const
{
    const int widgets = QAccessibleWidget::childCount();
    // The icons are tested first, in screen coordinates, since the base class finds child widgets
    // only.
    for (int slot = 0; slot < slotCount(); ++slot) {
        QAccessibleInterface* icon = child(widgets + slot);
        if (icon != nullptr && icon->rect().contains(x, y)) {
            return icon;
        }
    }
    return QAccessibleWidget::childAt(x, y);
}

} // namespace cvd::gui
