/*
 * Presents one emoji cell to assistive tools by asking its section for everything at the time of
 * the call. It stores just a guarded pointer and an index, so it may outlive the section or the
 * emoji at that index; isValid() tells, and guards the calls that read the cell.
 */
#include "gui/history/emojicellaccessible.h"

#include "gui/history/emojicollectionwidget.h"

#include <QWindow>

namespace cvd::gui {

EmojiCellAccessible::EmojiCellAccessible(EmojiCollectionWidget* section, int index)
    : m_section(section)
    , m_index(index)
{}

bool EmojiCellAccessible::isValid() const
{
    return m_section != nullptr && m_index < m_section->emojiCount();
}

QWindow* EmojiCellAccessible::window() const
{
    const QWidget* top = m_section != nullptr ? m_section->window() : nullptr;
    // Null as well while the top-level widget has no native window yet.
    return top != nullptr ? top->windowHandle() : nullptr;
}

QAccessibleInterface* EmojiCellAccessible::parent() const
{
    return m_section != nullptr ? QAccessible::queryAccessibleInterface(m_section.data()) : nullptr;
}

QString EmojiCellAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid()) {
        return {};
    }
    return m_section->emojiAt(m_index)->text;
}

QRect EmojiCellAccessible::rect() const
{
    if (!isValid()) {
        return {};
    }
    const QRect local = m_section->cellRect(m_index);
    return QRect(m_section->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State EmojiCellAccessible::state() const
{
    QAccessible::State state;
    // A visible section may still be scrolled out of view, so the cell must also meet the region
    // really exposed; both rectangles are in the section's coordinates.
    const bool shown = isValid() && m_section->isVisible() &&
                       m_section->visibleRegion().intersects(m_section->cellRect(m_index));
    state.invisible = !shown;
    state.offscreen = !shown;
    state.focusable = true;
    state.focused = isValid() && m_section->focusedCell() == m_index;
    return state;
}

void* EmojiCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: with two base classes the action part can have another address than the
    // object, and a void pointer carries no type to correct it.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList EmojiCellAccessible::actionNames() const
{
    return isValid() ? QStringList{pressAction()} : QStringList();
}

void EmojiCellAccessible::doAction(const QString& actionName)
{
    // pick() indexes the list unchecked, so validity is tested again here.
    if (actionName == pressAction() && isValid()) {
        m_section->pick(m_index);
    }
}

} // namespace cvd::gui
