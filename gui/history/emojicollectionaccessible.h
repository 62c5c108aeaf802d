#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

namespace cvd::gui {

class EmojiCollectionWidget;

// A section of the emoji selector on the accessibility bus: a list named by its title whose items
// are its emoji. A hidden section offers none, so a closed selector adds nothing to the tree.
class EmojiCollectionAccessible : public QAccessibleWidget
{
public:
    explicit EmojiCollectionAccessible(EmojiCollectionWidget* section);
    ~EmojiCollectionAccessible() override;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    EmojiCollectionWidget* section() const;

    mutable QHash<int, QAccessible::Id> m_cells;
};

// Installs the accessibility factory of the emoji sections and the selector; later calls do nothing.
void installEmojiAccessibility();

} // namespace cvd::gui
