#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

#include <QList>

namespace cvd::gui {

class EmojiSelector;

// The emoji selector on the accessibility bus: its widgets, then the painted icons of the category
// strip as buttons, while the emoji tab shows.
class EmojiSelectorAccessible : public QAccessibleWidget
{
public:
    explicit EmojiSelectorAccessible(EmojiSelector* selector);
    ~EmojiSelectorAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    EmojiSelector* selector() const;
    // The strip's icons on the bus: none unless the emoji tab shows.
    int slotCount() const;

    mutable QList<QAccessible::Id> m_slots;
};

} // namespace cvd::gui
