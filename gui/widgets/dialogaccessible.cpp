/*
 * Gives DialogHolder cards their accessible interface: a factory registered with Qt wraps each
 * card in a DialogAccessible, which reads its texts from the card and the dialog inside.
 */
#include "gui/widgets/dialogaccessible.h"

#include "gui/widgets/dialog.h"
#include "gui/widgets/dialogholder.h"

namespace cvd::gui {

namespace {

// Qt asks with a class name; null leaves the object to other factories.
QAccessibleInterface* dialogFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(DialogHolder::staticMetaObject.className())) {
        if (auto* holder = qobject_cast<DialogHolder*>(object)) {
            return new DialogAccessible(holder);
        }
    }
    return nullptr;
}

} // namespace

DialogAccessible::DialogAccessible(DialogHolder* holder)
    : QAccessibleWidget(holder, QAccessible::Dialog)
{}

DialogHolder* DialogAccessible::holder() const
{
    // The cast holds because the constructor takes nothing but a DialogHolder.
    return static_cast<DialogHolder*>(widget());
}

QString DialogAccessible::text(QAccessible::Text t) const
{
    const Dialog* dialog = holder()->dialog();
    switch (t) {
    case QAccessible::Name:
        // A name set on the card itself wins over the dialog's title.
        if (!holder()->accessibleName().isEmpty()) {
            return holder()->accessibleName();
        }
        return dialog->title().isEmpty() ? dialog->accessibleName() : dialog->title();
    case QAccessible::Description:
        return dialog->accessibleDescription();
    default:
        return QAccessibleWidget::text(t);
    }
}

void installDialogAccessibility()
{
    // The static's initialiser runs once, so every DialogHolder constructor can call this without
    // registering the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(dialogFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace cvd::gui
