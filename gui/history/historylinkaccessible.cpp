/*
 * Presents one link of a message to assistive technology, holding only a serial and a link number
 * instead of pointers into the message. Questions about the link first go through row(), which
 * turns that pair into a current row index, and the answers are empty when it fails. Name, place
 * and actions are then read from or passed on to the content widget, so they stay right when rows
 * move. The parent is reached through the content's own accessible.
 */
#include "gui/history/historylinkaccessible.h"

#include "gui/history/historycontent.h"
#include "gui/history/items/historymessageview.h"
#include "gui/text/abstracttextlink.h"

#include <QWidget>
#include <QWindow>

namespace cvd::gui {

HistoryLinkAccessible::HistoryLinkAccessible(HistoryContent* content, quint64 serial, int link)
    : m_content(content)
    , m_serial(serial)
    , m_link(link)
{}

int HistoryLinkAccessible::row() const
{
    // The QPointer reads null once the widget is destroyed, and a missing layout ends as -1 too.
    const HistoryLayout* rows = m_content != nullptr ? m_content->layout() : nullptr;
    const int index = rows != nullptr ? rows->indexOfSerial(m_serial) : -1;
    // The link number is checked against the row's present links: with two links, 0 and 1 pass and
    // 2 gives -1.
    return index >= 0 && m_link < m_content->rowLinks(index).size() ? index : -1;
}

bool HistoryLinkAccessible::isValid() const
{
    return row() >= 0;
}

QWindow* HistoryLinkAccessible::window() const
{
    const QWidget* top = m_content != nullptr ? m_content->window() : nullptr;
    return top != nullptr ? top->windowHandle() : nullptr;
}

QAccessibleInterface* HistoryLinkAccessible::parent() const
{
    const int index = row();
    // The list's children must be numbered as the layout's rows are, since the row index is used
    // as the child index.
    QAccessibleInterface* list =
        index >= 0 ? QAccessible::queryAccessibleInterface(m_content.data()) : nullptr;
    return list != nullptr ? list->child(index) : nullptr;
}

QString HistoryLinkAccessible::text(QAccessible::Text t) const
{
    const int index = row();
    if (index < 0 || t != QAccessible::Name) {
        return {};
    }
    const auto* link = dynamic_cast<const AbstractTextLink*>(m_content->rowLinks(index).at(m_link).data());
    return link != nullptr ? link->displayText() : QString();
}

QRect HistoryLinkAccessible::rect() const
{
    const int index = row();
    if (index < 0) {
        return {};
    }
    // Settling comes before the positions are read, because laying out a waiting row can change
    // them.
    m_content->settleRow(index);
    const HistoryLayout* rows = m_content->layout();
    const auto* bubble = dynamic_cast<const HistoryMessageView*>(rows->viewAt(index));
    if (bubble == nullptr) {
        return {};
    }
    // A text at y 5 in a row at 200, with rowsTop 10 and components 40 high, lands at y 255.
    const QRect local = bubble->textRect().translated(0, rows->rowTop(index) + m_content->rowsTop() +
                                                             bubble->componentsHeight());
    return QRect(m_content->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State HistoryLinkAccessible::state() const
{
    QAccessible::State state;
    const int index = row();
    const QAccessibleInterface* shown = parent();
    // The link has no visibility of its own; it takes the row's, and counts as invisible without a
    // row.
    state.invisible = shown == nullptr || shown->state().invisible;
    state.offscreen = state.invisible;
    state.focusable = true;
    state.focused = index >= 0 && m_content->hasFocus() && m_content->keyboardRow() == index &&
                    m_content->keyboardLink() == m_link;
    return state;
}

void* HistoryLinkAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList HistoryLinkAccessible::actionNames() const
{
    return isValid() ? QStringList{pressAction(), setFocusAction()} : QStringList{};
}

void HistoryLinkAccessible::doAction(const QString& actionName)
{
    const int index = row();
    if (index < 0) {
        return;
    }
    if (actionName == pressAction()) {
        m_content->activateRowLink(index, m_link);
    } else if (actionName == setFocusAction()) {
        // state() reports focus only when widget focus, row and link all agree, so all three are
        // set.
        m_content->setFocus(Qt::OtherFocusReason);
        m_content->setKeyboardRow(index);
        m_content->setKeyboardLink(m_link);
    }
}

QStringList HistoryLinkAccessible::keyBindingsForAction(const QString& actionName) const
{
    return actionName == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList{};
}

} // namespace cvd::gui
