#include "gui/widgets/controlsaccessibility.h"

#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/abstractbuttonaccessible.h"

#include <QAccessible>

namespace cvd::gui {

namespace {

// Qt asks with the class names of the object from the most derived up, so a base answers for
// every control built on it.
QAccessibleInterface* controlsFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(AbstractButton::staticMetaObject.className())) {
        if (auto* button = qobject_cast<AbstractButton*>(object)) {
            return new AbstractButtonAccessible(button);
        }
    }
    return nullptr;
}

} // namespace

void installControlsAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(controlsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace cvd::gui
