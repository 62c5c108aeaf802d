#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

namespace cvd::gui {

class PhotoGallery;

// A gallery of photos on the accessibility bus: a list whose items are its tiles, in the order
// shown; the tile the keyboard frames is its focused item.
class PhotoGalleryAccessible : public QAccessibleWidget
{
public:
    explicit PhotoGalleryAccessible(PhotoGallery* gallery);
    ~PhotoGalleryAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    PhotoGallery* gallery() const;

    // By the tiles' ids, which outlive their places as tiles are removed.
    mutable QHash<qint64, QAccessible::Id> m_tiles;
};

} // namespace cvd::gui
