/*
 * Keeps the members exclusive by listening to their toggled signals, with m_current as the one
 * checked member. Corrections the group makes itself are done with the button's signals blocked,
 * so they do not come back into onButtonToggled.
 */
#include "gui/widgets/buttonsgroup.h"

#include "gui/widgets/abstractbutton.h"

#include <QSignalBlocker>

namespace cvd::gui {

ButtonsGroup::ButtonsGroup(QObject* parent)
    : QObject(parent)
{}

void ButtonsGroup::setCheckedSilently(AbstractButton* button, bool checked)
{
    // Blocks signals for all listeners, not just the group; the button's state hook and repaint
    // are plain calls and still run.
    const QSignalBlocker blocker(button);
    button->setChecked(checked);
}

void ButtonsGroup::addButton(AbstractButton* button)
{
    // A second connection would handle each toggle twice.
    if (m_members.contains(button)) {
        return;
    }
    if (button->isChecked()) {
        if (m_current != nullptr) {
            setCheckedSilently(m_current, false);
        }
        m_current = button;
    }
    m_members.insert(button);
    connect(button, &AbstractButton::toggled, this, &ButtonsGroup::onButtonToggled);
    // The pointer is only compared once the button is gone.
    connect(button, &QObject::destroyed, this, [this, button] {
        m_members.remove(button);
        if (m_current == button) {
            m_current = nullptr;
        }
    });
}

int ButtonsGroup::checkedId() const
{
    return m_current != nullptr ? m_current->id() : -1;
}

void ButtonsGroup::setCheckedId(int id)
{
    for (AbstractButton* button : std::as_const(m_members)) {
        if (button->id() == id) {
            if (!button->isChecked()) {
                // The toggled signal brings this to onButtonToggled, which unchecks the former
                // member and emits buttonToggled.
                button->setChecked(true);
            }
            return;
        }
    }
}

void ButtonsGroup::onButtonToggled(bool checked)
{
    // Null when the slot is called directly instead of by a signal.
    auto* sender = qobject_cast<AbstractButton*>(QObject::sender());
    if (sender == nullptr) {
        return;
    }
    if (checked) {
        if (m_current != nullptr && m_current != sender) {
            setCheckedSilently(m_current, false);
        }
        m_current = sender;
        emit buttonToggled(sender);
    } else if (sender == m_current) {
        // Unchecking the current member is undone without buttonToggled.
        setCheckedSilently(sender, true);
    } else {
        emit buttonToggled(sender);
    }
}

} // namespace cvd::gui
