/*
 * Builds the accessible objects for the emoji sections and the selector. Qt asks the factory for a
 * widget's interface; a section's interface then creates its cells on first request, registers
 * them with Qt and remembers their ids. Those ids must be released with the section's interface,
 * which its destructor does.
 */
#include "gui/history/emojicollectionaccessible.h"

#include "gui/history/emojicellaccessible.h"
#include "gui/history/emojicollectionwidget.h"
#include "gui/history/emojiselector.h"
#include "gui/history/emojiselectoraccessible.h"

namespace cvd::gui {

namespace {

QAccessibleInterface* emojiFactory(const QString& className, QObject* object)
{
    // Qt may ask about a widget once for each class it derives from, so the exact name is
    // compared; null leaves the question to other factories.
    if (className == QLatin1String(EmojiCollectionWidget::staticMetaObject.className())) {
        if (auto* section = qobject_cast<EmojiCollectionWidget*>(object)) {
            return new EmojiCollectionAccessible(section);
        }
    }
    if (className == QLatin1String(EmojiSelector::staticMetaObject.className())) {
        if (auto* selector = qobject_cast<EmojiSelector*>(object)) {
            return new EmojiSelectorAccessible(selector);
        }
    }
    return nullptr;
}

} // namespace

EmojiCollectionAccessible::EmojiCollectionAccessible(EmojiCollectionWidget* section)
    : QAccessibleWidget(section, QAccessible::List)
{}

EmojiCollectionAccessible::~EmojiCollectionAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_cells)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

EmojiCollectionWidget* EmojiCollectionAccessible::section() const
{
    return static_cast<EmojiCollectionWidget*>(widget());
}

QString EmojiCollectionAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? section()->title() : QAccessibleWidget::text(t);
}

int EmojiCollectionAccessible::childCount() const
{
    return section()->isVisible() ? section()->emojiCount() : 0;
}

QAccessibleInterface* EmojiCollectionAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // The same index keeps giving the same object. A cached cell stays right when the list
    // changes, since it holds an index and looks the emoji up anew.
    if (const auto found = m_cells.constFind(index); found != m_cells.cend()) {
        return QAccessible::accessibleInterface(*found);
    }
    auto* cell = new EmojiCellAccessible(section(), index);
    // Registering hands the cell to Qt's cache, so it is freed through its id and not by delete.
    m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int EmojiCollectionAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* cell = dynamic_cast<const EmojiCellAccessible*>(child);
    return cell != nullptr && cell->index() < childCount() ? cell->index() : -1;
}

QAccessibleInterface* EmojiCollectionAccessible::childAt(int x, int y) const
{
    if (childCount() == 0) {
        return nullptr;
    }
    // The title row and the blank end of the last row hit -1, which child() turns into null.
    return child(section()->hitTest(section()->mapFromGlobal(QPoint(x, y))));
}

void installEmojiAccessibility()
{
    // Each section's constructor calls this; the static's initialiser runs once, so the factory is
    // not installed again.
    static const bool installed = [] {
        QAccessible::installFactory(emojiFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace cvd::gui
