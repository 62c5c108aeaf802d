/*
 * Answers the accessibility bus from the button's live state at each query, and sends the bus's
 * actions back through AbstractButton::click().
 */
#include "gui/widgets/abstractbuttonaccessible.h"

#include "gui/widgets/abstractbutton.h"

namespace cvd::gui {

// The role goes to the base once, here; state() asks the button for it anew.
AbstractButtonAccessible::AbstractButtonAccessible(AbstractButton* button)
    : QAccessibleWidget(button, button->accessibleRole())
{
    addControllingSignal(QStringLiteral("clicked()"));
}

AbstractButton* AbstractButtonAccessible::button() const
{
    // The cast holds because the constructor takes nothing but an AbstractButton.
    return static_cast<AbstractButton*>(widget());
}

QString AbstractButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && button()->accessibleName().isEmpty()) {
        return button()->accessibleText();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State AbstractButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    const AbstractButton* b = button();
    s.checkable = b->isCheckable();
    s.checked = b->isChecked();
    s.pressed = b->isPressed();
    s.hotTracked = b->isHovered();
    if (b->accessibleRole() == QAccessible::PageTab) {
        // A tab's choice is told as selected as well as checked.
        s.selectable = true;
        s.selected = b->isChecked();
    }
    if (!b->isActive()) {
        // Set but never cleared here, so a disabled flag from the base stays.
        s.disabled = true;
    }
    return s;
}

QStringList AbstractButtonAccessible::actionNames() const
{
    if (!button()->isActive()) {
        return {};
    }
    QStringList names{pressAction()};
    if (button()->isCheckable()) {
        names.append(toggleAction());
    }
    return names;
}

void AbstractButtonAccessible::doAction(const QString& actionName)
{
    // Both names lead to the same click, so a press on a checkable button toggles it too. click()
    // itself ignores an inactive button.
    if (actionName == pressAction() || actionName == toggleAction()) {
        button()->click();
    }
}

} // namespace cvd::gui
