#include "gui/widgets/contextmenuaction.h"

namespace cvd::gui {

ContextMenuAction::ContextMenuAction(const QString& text, const StylePixmap& icon, const StyleColor& color,
                                     QObject* parent)
    : QAction(text, parent)
    , m_icon(icon)
    , m_color(color)
{}

} // namespace cvd::gui
