#include "gui/history/historycontentaccessible.h"

#include "base/history/historymessage.h"
#include "gui/history/historycontent.h"
#include "gui/history/historyrowaccessible.h"

namespace cvd::gui {

namespace {

QAccessibleInterface* historyFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(HistoryContent::staticMetaObject.className())) {
        if (auto* content = qobject_cast<HistoryContent*>(object)) {
            return new HistoryContentAccessible(content);
        }
    }
    return nullptr;
}

// The rows as laid out; none while the layout may still name messages that left.
const HistoryLayout* currentRows(const HistoryContent* content)
{
    const HistoryLayout* rows = content != nullptr ? content->layout() : nullptr;
    return rows != nullptr && !rows->isStale() ? rows : nullptr;
}

} // namespace

HistoryContentAccessible::HistoryContentAccessible(HistoryContent* content)
    : QAccessibleWidget(content, QAccessible::List)
{}

HistoryContentAccessible::~HistoryContentAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_rows)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

HistoryContent* HistoryContentAccessible::content() const
{
    return static_cast<HistoryContent*>(widget());
}

void HistoryContentAccessible::dropLeftRows() const
{
    const HistoryLayout* rows = currentRows(content());
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (rows == nullptr || rows->indexOfSerial(it.key()) < 0) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
}

int HistoryContentAccessible::childCount() const
{
    dropLeftRows();
    const HistoryLayout* rows = currentRows(content());
    return rows != nullptr ? rows->count() : 0;
}

QAccessibleInterface* HistoryContentAccessible::child(int index) const
{
    const HistoryLayout* rows = currentRows(content());
    if (rows == nullptr || index < 0 || index >= rows->count()) {
        return nullptr;
    }
    const quint64 serial = rows->itemAt(index)->serial();
    if (const auto found = m_rows.constFind(serial); found != m_rows.cend()) {
        return QAccessible::accessibleInterface(*found);
    }
    auto* row = new HistoryRowAccessible(content(), serial);
    m_rows.insert(serial, QAccessible::registerAccessibleInterface(row));
    return row;
}

int HistoryContentAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* row = dynamic_cast<const HistoryRowAccessible*>(child);
    const HistoryLayout* rows = currentRows(content());
    return row != nullptr && rows != nullptr ? rows->indexOfSerial(row->serial()) : -1;
}

QAccessibleInterface* HistoryContentAccessible::childAt(int x, int y) const
{
    const HistoryLayout* rows = currentRows(content());
    if (rows == nullptr) {
        return nullptr;
    }
    const QPoint point = content()->mapFromGlobal(QPoint(x, y));
    return child(rows->indexAt(point.y() - content()->topOffset()));
}

void installHistoryAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(historyFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace cvd::gui
