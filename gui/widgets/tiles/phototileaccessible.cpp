/*
 * Describes one gallery tile to assistive tools and carries out actions on it. It holds a guarded
 * gallery pointer and the tile's id, never the tile itself, and looks the tile up on each query.
 * Once the gallery or tile is gone, isValid() fails and the queries for text, geometry and actions
 * return empty results.
 */
#include "gui/widgets/tiles/phototileaccessible.h"

#include "gui/widgets/tiles/photogallery.h"
#include "gui/widgets/tiles/tilelayoutitem.h"

#include <QWindow>

namespace cvd::gui {

PhotoTileAccessible::PhotoTileAccessible(PhotoGallery* gallery, qint64 id)
    : m_gallery(gallery)
    , m_id(id)
{}

QString PhotoTileAccessible::removeAction()
{
    return tr("Remove");
}

bool PhotoTileAccessible::isValid() const
{
    return m_gallery != nullptr && m_gallery->item(m_id) != nullptr;
}

QWindow* PhotoTileAccessible::window() const
{
    const QWidget* top = m_gallery != nullptr ? m_gallery->window() : nullptr;
    return top != nullptr ? top->windowHandle() : nullptr;
}

QAccessibleInterface* PhotoTileAccessible::parent() const
{
    return m_gallery != nullptr ? QAccessible::queryAccessibleInterface(m_gallery.data()) : nullptr;
}

QString PhotoTileAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid()) {
        return {};
    }
    // The index counts from zero, so the tile at index 1 among 5 is read as "Photo 2 of 5".
    return tr("Photo %0 of %1")
        .replace(QLatin1String("%0"), QString::number(m_gallery->indexOf(m_id) + 1))
        .replace(QLatin1String("%1"), QString::number(m_gallery->count()));
}

QRect PhotoTileAccessible::rect() const
{
    if (!isValid()) {
        return {};
    }
    const QRect local = m_gallery->item(m_id)->geometry();
    // Only the corner needs mapping to the screen; the size stays the same.
    return QRect(m_gallery->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State PhotoTileAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const TileLayoutItem* tile = m_gallery->item(m_id);
    // A tile scrolled out of the visible region counts as hidden even though the gallery itself is
    // visible.
    const bool shown = m_gallery->isVisible() && m_gallery->visibleRegion().intersects(tile->geometry());
    state.invisible = !shown;
    state.offscreen = !shown;
    state.focusable = true;
    state.selectable = true;
    // Hover alone is not focus: the gallery must also hold the keyboard focus.
    const bool framed = m_gallery->hasFocus() && m_gallery->hoveredItem() == tile;
    state.focused = framed;
    state.selected = framed;
    return state;
}

void* PhotoTileAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PhotoTileAccessible::actionNames() const
{
    if (!isValid()) {
        return {};
    }
    QStringList names{pressAction()};
    // Removal is offered only where the layout has close buttons. doAction() compares against the
    // same translated text, so both must take it from removeAction().
    if (m_gallery->closeButtonMode() != TileLayout::NoCloseButton) {
        names.append(removeAction());
    }
    return names;
}

void PhotoTileAccessible::doAction(const QString& actionName)
{
    if (!isValid()) {
        return;
    }
    // The gallery may go with the click (a dialog that closes), so the id is taken first.
    const qint64 id = m_id;
    if (actionName == pressAction()) {
        m_gallery->clickTile(id);
    } else if (actionName == removeAction()) {
        m_gallery->closeTile(id);
    }
}

QStringList PhotoTileAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction()) {
        return {QStringLiteral("Return")};
    }
    return actionName == removeAction() ? QStringList{QStringLiteral("Delete")} : QStringList{};
}

} // namespace cvd::gui
