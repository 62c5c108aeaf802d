/*
 * Turns a list of page actions into a menu that deletes itself on closing, and picks the point
 * where it opens.
 */
#include "gui/screens/pages/pageaction.h"

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/scaledpx.h"

#include <QCursor>
#include <QWidget>

namespace cvd::gui {

void popupPageActions(const QList<PageAction>& actions, int width, const QWidget* button)
{
    if (actions.isEmpty()) {
        return;
    }
    auto* menu = new ContextMenu(px(width), StyleColor(Qt::white), StyleColor(Qt::black),
                                 StyleFont(px(15), 0, 0), true);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PageAction& action : actions) {
        ContextMenuAction* entry = menu->addAction(action.text, action.icon);
        QObject::connect(entry, &QAction::toggled, menu, [callback = action.callback] {
            // Calling an empty std::function throws, so an action without a callback does nothing.
            if (callback) {
                callback();
            }
        });
    }
    // Read once, so the test and the position use the same point. A 200 wide menu under a button
    // 40 wide and 30 high opens at (-160, 30) from the button's corner.
    const QPoint cursor = QCursor::pos();
    const bool clicked = button->rect().contains(button->mapFromGlobal(cursor));
    ContextMenu::popup(
        menu,
        clicked ? cursor : button->mapToGlobal(QPoint(button->width() - menu->width(), button->height())));
}

} // namespace cvd::gui
