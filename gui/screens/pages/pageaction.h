#pragma once

#include "gui/style/stylepixmap.h"

#include <QString>

class QWidget;

#include <functional>

namespace cvd::gui {

// An entry of a page's actions menu or of a home menu tile's drop-down.
struct PageAction
{
    QString text;
    StylePixmap icon;
    std::function<void()> callback;
};

// Pops a menu of the actions up at the mouse cursor when the cursor is on the button that opens it
// (a click), else under that button, right edges lined up (a key); each entry runs its own copy of
// the callback. Nothing for an empty list.
void popupPageActions(const QList<PageAction>& actions, int width, const QWidget* button);

} // namespace cvd::gui
