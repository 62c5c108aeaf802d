#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylepixmap.h"

#include <QAction>

namespace cvd::gui {

// One row of a context menu: the QAction's text with an optional icon and text colour.
class ContextMenuAction : public QAction
{
    Q_OBJECT

public:
    ContextMenuAction(const QString& text, const StylePixmap& icon, const StyleColor& color, QObject* parent);

    const StylePixmap& iconPixmap() const { return m_icon; }
    // Null for the menu's text colour.
    const StyleColor& color() const { return m_color; }

private:
    StylePixmap m_icon;
    StyleColor m_color;
};

} // namespace cvd::gui
