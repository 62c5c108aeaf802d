/*
 * Converts between a float value and a position along a groove, in both directions: presses, drags
 * and keys become values, and painting turns the value back into a fill length. Every change of
 * the value passes through storeValue(), which repaints and notifies assistive technology.
 * setValueAt() and chooseValue() also compare the value before and after and emit valueChanged()
 * on a difference, while setValue() stays quiet. Hover and focus change only the outline.
 */
#include "gui/widgets/slider.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/scaledpx.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr float KeySteps = 20.0f;
constexpr float PageSteps = 5.0f;

} // namespace

Slider::Slider(QWidget* parent, int orientation, float minimum, float maximum)
    : CVWidget(parent)
    , m_orientation(orientation)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    setFocusPolicy(Qt::TabFocus);
    installControlsAccessibility();
}

// Stores the value as given, without bounding it to the range, so callers that can overshoot must
// bound it first. The accessibility event goes out even when the value is the same as before.
void Slider::storeValue(float value)
{
    m_value = value;
    update();
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

void Slider::setValue(float value)
{
    storeValue(value);
}

void Slider::chooseValue(float value)
{
    const float before = m_value;
    storeValue(value);
    if (m_value != before) {
        emit valueChanged();
    }
}

float Slider::keyStep() const
{
    return (m_maximum - m_minimum) / KeySteps;
}

void Slider::setKnobVisible(bool visible)
{
    m_knobVisible = visible;
    update();
}

// The groove is shorter than the widget by half its thickness at each end, which leaves room for
// the knob at both extremes. A point outside the groove changes nothing. For a range of 0 to 100
// and a horizontal slider of 220 by 20, d is 10 and the groove 200 long, so x = 60 gives 50 * 100
// / 200 = 25.
void Slider::setValueAt(const QPoint& p)
{
    const float before = m_value;
    const float range = m_maximum - m_minimum;
    QRect r = rect();
    if (m_orientation == Horizontal) {
        const int d = m_knobVisible ? height() / 2 : 0;
        r.adjust(d, 0, -d, 0);
        if (r.contains(p) && r.width() > 0) {
            storeValue(m_minimum + float(p.x() - d) * range / float(r.width()));
        }
    } else {
        const int d = m_knobVisible ? width() / 2 : 0;
        r.adjust(0, d, 0, -d);
        if (r.contains(p) && r.height() > 0) {
            // Widget y grows downwards but the value grows upwards, so the distance is measured
            // from the groove's lower end: with d 10 and a groove of 200, y = 60 gives 150 * 100 /
            // 200 = 75.
            storeValue(m_minimum + float(r.height() + d - p.y()) * range / float(r.height()));
        }
    }
    if (m_value != before) {
        emit valueChanged();
    }
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setValueAt(event->position().toPoint());
    }
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragTracking && event->buttons() != Qt::NoButton) {
        setValueAt(event->position().toPoint());
    }
}

void Slider::enterEvent(QEnterEvent*)
{
    if (m_hoverHighlight) {
        m_hovered = true;
        update();
    }
}

void Slider::leaveEvent(QEvent*)
{
    if (m_hoverHighlight) {
        m_hovered = false;
        update();
    }
}

void Slider::keyPressEvent(QKeyEvent* event)
{
    const float page = (m_maximum - m_minimum) / PageSteps;
    float target = m_value;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        target -= keyStep();
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        target += keyStep();
        break;
    case Qt::Key_PageDown:
        target -= page;
        break;
    case Qt::Key_PageUp:
        target += page;
        break;
    case Qt::Key_Home:
        target = m_minimum;
        break;
    case Qt::Key_End:
        target = m_maximum;
        break;
    default:
        // Keys without a meaning here go to the base class and are not accepted by this method.
        CVWidget::keyPressEvent(event);
        return;
    }
    // A step near an end can overshoot: in a range of 0 to 100, Right at 97 asks for 102 and is
    // held to 100.
    chooseValue(qBound(m_minimum, target, m_maximum));
    event->accept();
}

void Slider::focusInEvent(QFocusEvent* event)
{
    CVWidget::focusInEvent(event);
    // The outline depends on hasFocus(), so gaining or losing focus needs a repaint.
    update();
}

void Slider::focusOutEvent(QFocusEvent* event)
{
    CVWidget::focusOutEvent(event);
    update();
}

void Slider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool horizontal = m_orientation == Horizontal;
    QRect r = rect();
    int knob = 0;
    if (m_knobVisible) {
        if (r.width() % 2 != 0) {
            r.setWidth(r.width() - 1);
        }
        knob = horizontal ? height() / 2 : width() / 2;
        // The groove is inset across its thickness, so the knob stands out on both sides of it.
        const int across = px(3);
        r = horizontal ? r.adjusted(knob, across, -knob, -across) : r.adjusted(across, knob, -across, -knob);
    }
    const int radius = (horizontal ? r.height() : r.width()) / 2;
    // The outline marks the pointer over the slider, and the keyboard in it.
    if (m_hovered || hasFocus()) {
        painter.setPen(QPen(guiStyle().color(ColorSlot::SecondaryText).color(), 0.5 * px(1), Qt::SolidLine,
                            Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::transparent);
        painter.drawRoundedRect(r, radius, radius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(guiStyle().color(ColorSlot::Accent).brush());
    // The whole groove is painted faintly first; the filled part then goes over it at full
    // opacity.
    painter.setOpacity(0.3);
    painter.drawRoundedRect(r, radius, radius);
    const float range = m_maximum - m_minimum;
    // Written as a negation so that a NaN range stops here too, as an empty or reversed one does,
    // before the division below.
    if (!(range > 0.0f)) {
        return;
    }
    const int length = horizontal ? r.width() : r.height();
    const int f = int(float(length) * (m_value - m_minimum) / range);
    painter.setOpacity(1.0);
    if (f != 0) {
        const QRect filled = horizontal ? QRect(r.x(), r.y(), f, r.height())
                                        : QRect(r.x(), r.y() + r.height() - f, r.width(), f);
        // A vertical fill is anchored at the groove's lower end and grows upwards.
        painter.drawRoundedRect(filled, radius, radius);
    }
    if (m_knobVisible) {
        // The centre follows the end of the fill. In a vertical slider of 20 by 220, a fill of 0
        // puts it at y = 210 and a full one of 200 at y = 10.
        const QPoint centre = horizontal ? QPoint(knob + f, knob) : QPoint(knob, height() - f - knob);
        painter.drawEllipse(centre, knob, knob);
    }
}

} // namespace cvd::gui
