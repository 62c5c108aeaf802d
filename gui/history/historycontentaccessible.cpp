/*
 * Puts a chat's rows on the accessibility bus as a list. Qt asks the factory here for an
 * interface, the list creates a row's interface when a reader first asks for that child, and later
 * requests find it again by the message's serial. The table behind this also keeps the name and
 * description last told, which the announcing pass compares with the current ones. Index lookups
 * go to the content's layout, so the list stores no order of its own.
 */
#include "gui/history/historycontentaccessible.h"

#include "base/history/historymessage.h"
#include "gui/history/historycontent.h"
#include "gui/history/historyrowaccessible.h"
#include "gui/history/historytitlebar.h"
#include "gui/history/historytitlebaraccessible.h"

namespace cvd::gui {

namespace {

// Qt calls a factory with the object's class name and then with those of its base classes, so a
// subclass of either widget is matched too. Null leaves the object to other factories.
QAccessibleInterface* historyFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(HistoryContent::staticMetaObject.className())) {
        if (auto* content = qobject_cast<HistoryContent*>(object)) {
            return new HistoryContentAccessible(content);
        }
    }
    // Inside the call screen the bar is a plain title.
    if (className == QLatin1String(HistoryTitleBar::staticMetaObject.className())) {
        if (auto* bar = qobject_cast<HistoryTitleBar*>(object); bar != nullptr && !bar->isInCallScreen()) {
            return new HistoryTitleBarAccessible(bar);
        }
    }
    return nullptr;
}

// The rows as laid out, without those whose message left since.
const HistoryLayout* currentRows(const HistoryContent* content)
{
    return content != nullptr ? content->layout() : nullptr;
}

} // namespace

HistoryContentAccessible::HistoryContentAccessible(HistoryContent* content)
    : QAccessibleWidget(content, QAccessible::List)
{}

// The rows were registered with Qt's accessibility cache, which owns them by id; the list has to
// release them there, or they would outlive it.
HistoryContentAccessible::~HistoryContentAccessible()
{
    for (const Offered& row : std::as_const(m_rows)) {
        QAccessible::deleteAccessibleInterface(row.id);
    }
}

HistoryContent* HistoryContentAccessible::content() const
{
    return static_cast<HistoryContent*>(widget());
}

// Without a layout every offered row goes. The interface is deleted before its entry is erased, as
// the entry holds the only id kept for it here.
void HistoryContentAccessible::dropLeftRows() const
{
    const HistoryLayout* rows = currentRows(content());
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (rows == nullptr || rows->indexOfSerial(it.key()) < 0) {
            QAccessible::deleteAccessibleInterface(it->id);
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
    // The serial is the key because an index shifts when older messages load above: row 3 becomes
    // row 23 after 20 rows are added, yet keeps its interface.
    const quint64 serial = rows->itemAt(index)->serial();
    if (const auto found = m_rows.constFind(serial); found != m_rows.cend()) {
        return QAccessible::accessibleInterface(found->id);
    }
    auto* row = new HistoryRowAccessible(content(), serial);
    // The texts stored at this point are the baseline for announceChanges(); a row no reader has
    // asked for has no entry and is never announced.
    m_rows.insert(serial, {QAccessible::registerAccessibleInterface(row), row->text(QAccessible::Name),
                           row->text(QAccessible::Description)});
    return row;
}

void HistoryContentAccessible::announceChanges()
{
    if (currentRows(content()) == nullptr) {
        return;
    }
    dropLeftRows();
    for (Offered& offered : m_rows) {
        QAccessibleInterface* row = QAccessible::accessibleInterface(offered.id);
        if (row == nullptr) {
            continue;
        }
        if (QString name = row->text(QAccessible::Name); name != offered.name) {
            // The new text is stored before the event goes out, so the same change is not told
            // twice.
            offered.name = std::move(name);
            QAccessibleEvent event(row, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        if (QString description = row->text(QAccessible::Description); description != offered.description) {
            offered.description = std::move(description);
            QAccessibleEvent event(row, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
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
    // Screen coordinates become history coordinates: with rowsTop() at -300, a point at y 50 in
    // the widget lies at 350 in the history. child() answers null for an index out of range.
    const QPoint point = content()->mapFromGlobal(QPoint(x, y));
    return child(rows->indexAt(point.y() - content()->rowsTop()));
}

void announceHistoryRowChanges(HistoryContent* content)
{
    // Without an active reader this returns before the query below, which would otherwise create
    // the interface.
    if (!QAccessible::isActive()) {
        return;
    }
    if (auto* list =
            dynamic_cast<HistoryContentAccessible*>(QAccessible::queryAccessibleInterface(content))) {
        list->announceChanges();
    }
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
