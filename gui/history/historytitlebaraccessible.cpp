/*
 * Presents the chat's title bar to assistive tools as a button: the press action is put ahead of
 * the inherited ones and runs the bar's own openProfile, while other action names pass through to
 * QAccessibleWidget.
 */
#include "gui/history/historytitlebaraccessible.h"

#include "gui/history/historytitlebar.h"

namespace cvd::gui {

HistoryTitleBarAccessible::HistoryTitleBarAccessible(HistoryTitleBar* bar)
    : QAccessibleWidget(bar, QAccessible::Button)
{}

QStringList HistoryTitleBarAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void HistoryTitleBarAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction()) {
        // The cast holds because the constructor accepts nothing but a HistoryTitleBar.
        static_cast<HistoryTitleBar*>(widget())->openProfile();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList HistoryTitleBarAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction()) {
        return {QStringLiteral("Return"), QStringLiteral("Space")};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace cvd::gui
