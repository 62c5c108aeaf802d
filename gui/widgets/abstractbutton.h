#pragma once

#include "gui/widgets/cvwidget.h"

#include <QAccessible>

namespace cvd {
class AnimatedColor;
}

namespace cvd::gui {

class StyleColor;

// The program's button base: a state word (hovered, pressed, active, checked) driven by the mouse,
// the button signals, and one hook through which each concrete button follows its state. It
// paints nothing itself.
class AbstractButton : public CVWidget
{
    Q_OBJECT

public:
    enum StateBit : uint
    {
        Hovered = 0x1,
        Pressed = 0x2,
        Active = 0x4,
        Checked = 0x8,
    };

    explicit AbstractButton(QWidget* parent = nullptr);

    virtual void setMaxWidth(int w);
    // The id a ButtonsGroup knows the button by.
    virtual int id() const { return 0; }

    uint state() const { return m_state; }
    bool isHovered() const { return m_state & Hovered; }
    bool isPressed() const { return m_state & Pressed; }
    bool isChecked() const { return m_state & Checked; }
    bool isCheckable() const { return m_checkable; }
    // The active bit together with the widget being enabled.
    bool isActive() const;

    // What the accessibility bus reports for the button: a push button unless set before the
    // button is first reported (a tab of a filter row, a radio button of a group).
    virtual QAccessible::Role accessibleRole() const { return m_role; }
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }
    // The accessible name when none was set; the tool tip in the base.
    virtual QString accessibleText() const { return toolTip(); }
    // A click as the mouse makes it, for the accessibility press action.
    void click();

public slots:
    void setActive(bool active);
    void setChecked(bool checked);
    void setCheckable(bool checkable);

signals:
    void mouseEnter();
    void mouseLeave();
    void clicked();
    void pressed();
    void released();
    void toggled(bool checked);

protected:
    // After every change of the state word, with the word as it was before.
    virtual void onStateChanged(uint oldState) = 0;

    // Moves a colour to the target: animated over 150 ms while visible, at once while hidden;
    // a null target changes nothing.
    void moveColorTo(AnimatedColor& color, const StyleColor& target) const;
    // The cursor of a control that reacts to the mouse only while interactive.
    void updateCursor();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space and Return click a focused button.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setStateBits(uint bits, bool on);
    // Tells the accessibility bus which parts of the state changed.
    void notifyAccessibility(uint oldState);

    uint m_state = Active;
    // The focus policy to restore once an inactive button is active again.
    Qt::FocusPolicy m_activeFocusPolicy = Qt::NoFocus;
    bool m_checkable = false;
    QAccessible::Role m_role = QAccessible::PushButton;
};

} // namespace cvd::gui
