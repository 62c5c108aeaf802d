#pragma once

#include "gui/widgets/accessibleleaf.h"

#include <QAccessibleActionInterface>
#include <QPointer>

namespace cvd::gui {

class EmojiCollectionWidget;

// One emoji of a section of the emoji selector on the accessibility bus: named by the emoji's
// text, showing while its cell is in view, pressed as a click on it picks it.
class EmojiCellAccessible : public AccessibleLeaf, public QAccessibleActionInterface
{
public:
    EmojiCellAccessible(EmojiCollectionWidget* section, int index);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return m_index; }

private:
    QPointer<EmojiCollectionWidget> m_section;
    int m_index;
};

} // namespace cvd::gui
