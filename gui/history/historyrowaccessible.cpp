#include "gui/history/historyrowaccessible.h"

#include "base/history/historymessage.h"
#include "gui/history/historycontent.h"
#include "gui/history/items/historymessageview.h"

#include <QWidget>
#include <QWindow>

namespace cvd::gui {

HistoryRowAccessible::HistoryRowAccessible(HistoryContent* content, quint64 serial)
    : m_content(content)
    , m_serial(serial)
{}

int HistoryRowAccessible::row() const
{
    const HistoryLayout* rows = m_content != nullptr ? m_content->layout() : nullptr;
    if (rows == nullptr || rows->isStale()) {
        return -1;
    }
    return rows->indexOfSerial(m_serial);
}

QRect HistoryRowAccessible::rowRect(int index) const
{
    const HistoryLayout* rows = m_content->layout();
    return QRect(0, rows->rowTop(index) + m_content->topOffset(), m_content->width(), rows->rowHeight(index));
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
    case QAccessible::Name:
        return static_cast<const base::HistoryMessage*>(rows->itemAt(index))->text();
    case QAccessible::Description:
        if (const auto* bubble = dynamic_cast<const HistoryMessageView*>(rows->viewAt(index))) {
            return describe(*bubble);
        }
        return {};
    default:
        return {};
    }
}

QString HistoryRowAccessible::describe(const HistoryMessageView& bubble)
{
    QString state;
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

QRect HistoryRowAccessible::rect() const
{
    const int index = row();
    if (index < 0) {
        return {};
    }
    const QRect local = rowRect(index);
    return QRect(m_content->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State HistoryRowAccessible::state() const
{
    QAccessible::State state;
    const int index = row();
    const bool shown =
        index >= 0 && m_content->isVisible() && m_content->visibleRegion().intersects(rowRect(index));
    state.invisible = !shown;
    state.offscreen = !shown;
    return state;
}

} // namespace cvd::gui
