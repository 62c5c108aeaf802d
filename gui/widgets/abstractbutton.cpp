/*
 * Turns mouse, keyboard, focus and enable events into changes of one state word and into the
 * button signals. The word is written in setStateBits alone, which on a real change calls the
 * subclass hook, schedules a repaint and then reports to the accessibility bus. New presses and
 * clicks need isActive(), the Active bit and an enabled widget together. On a click the checked
 * bit flips and toggled goes out before clicked, so a slot of clicked reads the new checked state.
 */
#include "gui/widgets/abstractbutton.h"

#include "gui/style/stylecolor.h"
#include "gui/widgets/animatedcolor.h"
#include "gui/widgets/controlsaccessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace cvd::gui {

namespace {

constexpr int ColorAnimationMs = 150;

} // namespace

AbstractButton::AbstractButton(QWidget* parent)
    : CVWidget(parent)
{
    installControlsAccessibility();
    // Reached by Tab; a click leaves the focus where it was (the composer keeps its text's).
    setFocusPolicy(Qt::TabFocus);
}

void AbstractButton::setMaxWidth(int w)
{
    setMaximumWidth(qMax(0, w));
}

bool AbstractButton::isActive() const
{
    return (m_state & Active) && isEnabled();
}

void AbstractButton::setStateBits(uint bits, bool on)
{
    const uint old = m_state;
    // Setting Pressed on 0x5 (Hovered and Active) gives 0x7; setting it again leaves 0x7, so no
    // hook, repaint or report follows.
    m_state = on ? (m_state | bits) : (m_state & ~bits);
    if (m_state != old) {
        onStateChanged(old);
        update();
        notifyAccessibility(old);
    }
}

void AbstractButton::notifyAccessibility(uint oldState)
{
    // The flags mark which states differ, not their new values: going from 0x4 to 0xC leaves 0x8,
    // so just checked is marked.
    QAccessible::State changed;
    changed.checked = (oldState ^ m_state) & Checked;
    changed.pressed = (oldState ^ m_state) & Pressed;
    changed.hotTracked = (oldState ^ m_state) & Hovered;
    changed.disabled = (oldState ^ m_state) & Active;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void AbstractButton::setActive(bool active)
{
    // An inactive button is no Tab stop, as a disabled widget is not; it gets its own back.
    if (!active && (m_state & Active) && focusPolicy() != Qt::NoFocus) {
        // Saved on the step from active to inactive alone. A second setActive(false) finds the bit
        // already clear and cannot overwrite the saved policy with NoFocus.
        m_activeFocusPolicy = focusPolicy();
        setFocusPolicy(Qt::NoFocus);
    } else if (active && !(m_state & Active) && m_activeFocusPolicy != Qt::NoFocus) {
        setFocusPolicy(m_activeFocusPolicy);
        m_activeFocusPolicy = Qt::NoFocus;
    }
    // Comes last because both tests above need the old Active bit.
    setStateBits(Active, active);
}

void AbstractButton::setChecked(bool checked)
{
    if (isChecked() == checked) {
        return;
    }
    setStateBits(Checked, checked);
    emit toggled(checked);
}

// The hook gets a made-up old word: with a state of 0x4 it is passed 0xC. The word itself stays as
// it is, so setStateBits and its repaint are not involved.
void AbstractButton::setCheckable(bool checkable)
{
    if (m_checkable == checkable) {
        return;
    }
    m_checkable = checkable;
    // Hooks that follow the checked bit recompute as if it had changed.
    onStateChanged(m_state ^ Checked);
}

// Goes straight to the result: the Pressed bit is not set and neither pressed nor released is
// emitted.
void AbstractButton::click()
{
    if (!isActive()) {
        return;
    }
    if (m_checkable) {
        setStateBits(Checked, !isChecked());
        emit toggled(isChecked());
    }
    emit clicked();
}

void AbstractButton::moveColorTo(AnimatedColor& color, const StyleColor& target) const
{
    if (target.isNull()) {
        return;
    }
    if (testAttribute(Qt::WA_WState_Visible)) {
        // Starting from the colour now shown lets a fade that is reversed halfway turn back
        // without a jump.
        color.start(StyleColor(color.current()), target, ColorAnimationMs);
    } else {
        color.setColor(target);
    }
}

void AbstractButton::updateCursor()
{
    setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AbstractButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isActive()) {
        return;
    }
    setStateBits(Pressed, true);
    emit pressed();
}

void AbstractButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Tests Pressed, not isActive(): a button made inactive while held down must still drop the
    // bit and emit released. Only the toggle and clicked are withheld then, as they are when the
    // pointer has left the button.
    if (event->button() != Qt::LeftButton || !isPressed()) {
        return;
    }
    const bool click = rect().contains(event->position().toPoint()) && isActive();
    if (click && m_checkable) {
        setStateBits(Checked, !isChecked());
        emit toggled(isChecked());
    }
    setStateBits(Pressed, false);
    emit released();
    if (click) {
        emit clicked();
    }
}

void AbstractButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // A held key clicks once; its repeats are still accepted, so they do not travel on to the
        // parent.
        if (!event->isAutoRepeat()) {
            click();
        }
        event->accept();
        return;
    }
    CVWidget::keyPressEvent(event);
}

void AbstractButton::focusInEvent(QFocusEvent* event)
{
    CVWidget::focusInEvent(event);
    // The keyboard's focus shows as the pointer's hover does.
    if (isActive()) {
        setStateBits(Hovered, true);
    }
}

void AbstractButton::focusOutEvent(QFocusEvent* event)
{
    CVWidget::focusOutEvent(event);
    // Hover and focus share one bit, so losing the focus must not clear it while the pointer is
    // still over the button.
    if (!underMouse()) {
        setStateBits(Hovered, false);
    }
}

void AbstractButton::enterEvent(QEnterEvent*)
{
    if (!isActive()) {
        return;
    }
    setStateBits(Hovered, true);
    emit mouseEnter();
}

void AbstractButton::leaveEvent(QEvent*)
{
    // Cleared even when inactive, since the button may have lost its active state while hovered.
    setStateBits(Hovered, false);
    if (isActive()) {
        emit mouseLeave();
    }
}

void AbstractButton::hideEvent(QHideEvent* event)
{
    CVWidget::hideEvent(event);
    setStateBits(Hovered, false);
}

void AbstractButton::changeEvent(QEvent* event)
{
    // The base tells the accessibility bus of the change.
    CVWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange) {
        return;
    }
    if (!isEnabled()) {
        setStateBits(Hovered, false);
    }
    // Being enabled is not part of the state word, so the hook is called with an old word equal to
    // the current one. A subclass that returns early on equal words would miss this change.
    onStateChanged(m_state);
}

} // namespace cvd::gui
