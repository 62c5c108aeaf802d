#pragma once

#include "gui/widgets/accessibleleaf.h"

#include <QAccessibleActionInterface>
#include <QPointer>

namespace cvd::gui {

class EmojiSelector;

// One icon of the emoji selector's category strip on the accessibility bus: a button named by its
// section whose press jumps there, as a click on the icon does; focused while the keyboard is on it.
class EmojiStripSlotAccessible : public AccessibleLeaf, public QAccessibleActionInterface
{
public:
    EmojiStripSlotAccessible(EmojiSelector* selector, int slot);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int slot() const { return m_slot; }

private:
    QPointer<EmojiSelector> m_selector;
    int m_slot;
};

} // namespace cvd::gui
