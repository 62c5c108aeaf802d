/*
 * Presents one message row to assistive technology, resolving the message's serial to a row index
 * on each use because the index shifts as rows come and go. Name and description are put together
 * from the message and its bubble, while place, focus and actions go through the content widget.
 * Link children are made on demand, registered with Qt's accessibility cache and remembered by id,
 * and they live until this row is destroyed. A serial that is no longer laid out makes the row
 * invalid and its answers empty.
 */
#include "gui/history/historyrowaccessible.h"

#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "gui/history/historycontent.h"
#include "gui/history/historylinkaccessible.h"
#include "gui/history/items/historymessageview.h"

#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace cvd::gui {

HistoryRowAccessible::HistoryRowAccessible(HistoryContent* content, quint64 serial)
    : m_content(content)
    , m_serial(serial)
{}

HistoryRowAccessible::~HistoryRowAccessible()
{
    // child() registered these interfaces, and Qt's cache keeps them until they are deleted by id,
    // so the row must release them here.
    for (const QAccessible::Id id : std::as_const(m_links)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

int HistoryRowAccessible::row() const
{
    const HistoryLayout* rows = m_content != nullptr ? m_content->layout() : nullptr;
    return rows != nullptr ? rows->indexOfSerial(m_serial) : -1;
}

QRect HistoryRowAccessible::rowRect(int index) const
{
    // A row still waiting for the width is laid out before it is placed.
    m_content->settleRow(index);
    const HistoryLayout* rows = m_content->layout();
    // The row spans the full content width; a row top of 300 with rowsTop 20 gives y 320.
    return QRect(0, rows->rowTop(index) + m_content->rowsTop(), m_content->width(), rows->rowHeight(index));
}

bool HistoryRowAccessible::isValid() const
{
    return row() >= 0;
}

QWindow* HistoryRowAccessible::window() const
{
    const QWidget* top = m_content != nullptr ? m_content->window() : nullptr;
    return top != nullptr ? top->windowHandle() : nullptr;
}

QAccessibleInterface* HistoryRowAccessible::parent() const
{
    return m_content != nullptr ? QAccessible::queryAccessibleInterface(m_content.data()) : nullptr;
}

QString HistoryRowAccessible::text(QAccessible::Text t) const
{
    const int index = row();
    if (index < 0) {
        return {};
    }
    const HistoryLayout* rows = m_content->layout();
    switch (t) {
    case QAccessible::Name: {
        // The text, or what the row shows in its place (its media, a deleted message).
        const auto* message = static_cast<const base::HistoryMessage*>(rows->itemAt(index));
        return message->text().isEmpty() ? message->previewText() : message->text();
    }
    case QAccessible::Description:
        // A row whose view is not a message bubble has no delivery state or time to tell, so it
        // gets no description.
        if (const auto* bubble = dynamic_cast<const HistoryMessageView*>(rows->viewAt(index))) {
            return describe(*bubble) + extras(*static_cast<const base::HistoryMessage*>(rows->itemAt(index)));
        }
        return {};
    default:
        return {};
    }
}

QString HistoryRowAccessible::describe(const HistoryMessageView& bubble)
{
    QString state;
    // Without a delivery state the time stands alone; otherwise a sent message reads as "Sent,
    // 12:30". The switch has no default, so a new Delivery value needs a case here or its state
    // stays blank.
    switch (bubble.delivery()) {
    case HistoryMessageView::Delivery::None:
        return bubble.timeText();
    case HistoryMessageView::Delivery::Pending:
        state = tr("Sending");
        break;
    case HistoryMessageView::Delivery::Sent:
        state = tr("Sent");
        break;
    case HistoryMessageView::Delivery::Read:
        state = tr("Read");
        break;
    case HistoryMessageView::Delivery::Failed:
        state = tr("Not sent");
        break;
    }
    return tr("%1, %2").arg(state, bubble.timeText());
}

// Each part brings its own leading comma, so any mix of them can follow what describe() returns,
// as in "12:30, from Ann, reactions: + 2".
QString HistoryRowAccessible::extras(const base::HistoryMessage& message)
{
    // What the bubble shows beside the text: the sender in a group, the quoted message, the media
    // under a caption, the reactions with their counts.
    QString told;
    const base::History* history = message.history();
    const base::CVPeerData* chat = history != nullptr ? history->peer() : nullptr;
    // The sender is told only for incoming messages of a conversation; in other chats and for own
    // messages it is left out.
    if (!message.isOut() && chat != nullptr && chat->asConversation() != nullptr &&
        message.sender() != nullptr) {
        told += tr(", from %1").arg(message.sender()->displayName());
    }
    if (const base::HistoryMessage* quoted = message.replyMessage()) {
        const QString author = quoted->sender() != nullptr ? quoted->sender()->displayName() : QString();
        // simplified() folds line breaks, so a quote of several lines is told as one. Author and
        // quote go into a single arg() call, so a "%2" inside a name is not taken for a
        // placeholder.
        told += author.isEmpty() ? tr(", reply to: %1").arg(quoted->previewText().simplified())
                                 : tr(", reply to %1: %2").arg(author, quoted->previewText().simplified());
    }
    // Media is added only beside a caption, because without text the name already comes from
    // previewText().
    if (const QString media = message.mediaText(); !media.isEmpty() && !message.text().isEmpty()) {
        told += tr(", %1").arg(media);
    }
    QStringList reactions;
    for (const base::MessageReaction& reaction : message.reactions()) {
        if (reaction.count() > 0) {
            reactions.append(tr("%1 %2").arg(reaction.reaction()).arg(reaction.count()));
        }
    }
    if (!reactions.isEmpty()) {
        told += tr(", reactions: %1").arg(reactions.join(QStringLiteral(", ")));
    }
    return told;
}

QRect HistoryRowAccessible::rect() const
{
    const int index = row();
    if (index < 0) {
        return {};
    }
    const QRect local = rowRect(index);
    // Accessibility rectangles are in screen coordinates, so the corner is mapped and the size
    // kept.
    return QRect(m_content->mapToGlobal(local.topLeft()), local.size());
}

int HistoryRowAccessible::childCount() const
{
    const int index = row();
    return index >= 0 ? int(m_content->rowLinks(index).size()) : 0;
}

QAccessibleInterface* HistoryRowAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // Links are registered in order, which keeps the position in m_links equal to the link number:
    // asking first for child 2 registers 0, 1 and 2. The list never shrinks before destruction;
    // entries beyond the present link count simply report themselves invalid.
    while (m_links.size() <= index) {
        m_links.append(QAccessible::registerAccessibleInterface(
            new HistoryLinkAccessible(m_content, m_serial, int(m_links.size()))));
    }
    return QAccessible::accessibleInterface(m_links.at(index));
}

int HistoryRowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        if (QAccessible::accessibleInterface(m_links.at(i)) == child) {
            // An accessible kept for a link that is gone is still found here, but is no longer a
            // child and gets -1.
            return i < childCount() ? int(i) : -1;
        }
    }
    return -1;
}

QAccessibleInterface* HistoryRowAccessible::childAt(int, int) const
{
    // The links are told by the text they lie in, not by a place of their own.
    return nullptr;
}

QAccessibleInterface* HistoryRowAccessible::focusChild() const
{
    const int index = row();
    // A negative keyboardLink() means that no link is current, so the focus lies on the row
    // itself.
    if (index < 0 || !m_content->hasFocus() || m_content->keyboardRow() != index ||
        m_content->keyboardLink() < 0) {
        return nullptr;
    }
    return child(m_content->keyboardLink());
}

QAccessible::State HistoryRowAccessible::state() const
{
    QAccessible::State state;
    const int index = row();
    // Both regions are in the content's coordinates; a row scrolled out of the visible part counts
    // as not shown.
    const bool shown =
        index >= 0 && m_content->isVisible() && m_content->visibleRegion().intersects(rowRect(index));
    state.invisible = !shown;
    state.offscreen = !shown;
    state.focusable = true;
    // The row stays focused while one of its links is current; focusChild() then tells which link.
    state.focused = index >= 0 && m_content->hasFocus() && m_content->keyboardRow() == index;
    return state;
}

void* HistoryRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast is needed because the action interface is the second base: a plain this turned into
    // void* would point at the wrong subobject.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList HistoryRowAccessible::actionNames() const
{
    return isValid() ? QStringList{showMenuAction(), setFocusAction()} : QStringList{};
}

void HistoryRowAccessible::doAction(const QString& actionName)
{
    const int index = row();
    if (index < 0) {
        return;
    }
    if (actionName == setFocusAction()) {
        m_content->setFocus(Qt::OtherFocusReason);
        m_content->setKeyboardRow(index);
    } else if (actionName == showMenuAction()) {
        // The row becomes the keyboard's row before its menu opens; widget focus is not requested
        // here, unlike in the focus action.
        m_content->setKeyboardRow(index);
        m_content->showRowMenu(index);
    }
}

QStringList HistoryRowAccessible::keyBindingsForAction(const QString& actionName) const
{
    return actionName == showMenuAction() ? QStringList{QStringLiteral("Shift+F10")} : QStringList{};
}

} // namespace cvd::gui
