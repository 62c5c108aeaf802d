/*
 * Presents one painted strip icon as an accessible button, taking its name, place and state from
 * the selector on each query. The selector is held by a QPointer, which turns null when it is
 * destroyed, so the methods check it, mostly through isValid, before using it.
 */
#include "gui/history/emojistripslotaccessible.h"

#include "gui/history/emojiselector.h"

#include <QWindow>

namespace cvd::gui {

EmojiStripSlotAccessible::EmojiStripSlotAccessible(EmojiSelector* selector, int slot)
    : m_selector(selector)
    , m_slot(slot)
{}

bool EmojiStripSlotAccessible::isValid() const
{
    return m_selector != nullptr && m_slot < m_selector->stripSlotCount();
}

// The native window of the selector's top-level widget; null as long as that widget has none.
QWindow* EmojiStripSlotAccessible::window() const
{
    const QWidget* top = m_selector != nullptr ? m_selector->window() : nullptr;
    return top != nullptr ? top->windowHandle() : nullptr;
}

QAccessibleInterface* EmojiStripSlotAccessible::parent() const
{
    return m_selector != nullptr ? QAccessible::queryAccessibleInterface(m_selector.data()) : nullptr;
}

QString EmojiStripSlotAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name && isValid() ? m_selector->stripSlotName(m_slot) : QString();
}

QRect EmojiStripSlotAccessible::rect() const
{
    if (!isValid()) {
        return {};
    }
    const QRect local = m_selector->stripSlotRect(m_slot);
    // The slot's rectangle is in the selector's coordinates, while accessibility clients expect
    // screen coordinates.
    return QRect(m_selector->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State EmojiStripSlotAccessible::state() const
{
    QAccessible::State state;
    const bool shown =
        isValid() && m_selector->isVisible() && m_selector->currentTab() == EmojiSelector::EmojiTab;
    state.invisible = !shown;
    state.offscreen = !shown;
    state.focusable = true;
    // The widget's focus and the keyboard's slot must both match, so at most one icon reports the
    // focus.
    state.focused = shown && m_selector->hasFocus() && m_selector->focusedSlot() == m_slot;
    return state;
}

void* EmojiStripSlotAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: with two base classes the action interface may sit at another address than
    // the object, and a void pointer cannot be adjusted later.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList EmojiStripSlotAccessible::actionNames() const
{
    return isValid() ? QStringList{pressAction()} : QStringList();
}

void EmojiStripSlotAccessible::doAction(const QString& actionName)
{
    // Other action names are ignored, as is a press after the selector is gone.
    if (actionName == pressAction() && isValid()) {
        m_selector->jumpToSlot(m_slot);
    }
}

} // namespace cvd::gui
