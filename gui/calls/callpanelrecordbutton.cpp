/*
 * Draws the record icon in code and animates it by repainting the pixmap at each step of one
 * animated scale. A toggle to checked starts the growth, and onPulseStep chains the following half
 * periods or brings the scale back to rest.
 */
#include "gui/calls/callpanelrecordbutton.h"

#include "gui/style/stylepixmap.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

#include <cmath>

namespace cvd::gui {

// The flags value 312 contains LabelUnderFlag (0x10), so the text is a label. The pixmap has room
// for the largest ring and its pen: with a radius of 10 and px(5) as 5 it is 27 wide, for a ring
// of 22.
CallPanelRecordButton::CallPanelRecordButton(QWidget* panel, int width, int size, const StyleColor& hover)
    : CallPanelButton(panel, width, QWidget::tr("Start record"), nullptr, size, StyleColor(0, 0, 0, 0), 312,
                      hover)
    , m_dotRadius(px(10))
    , m_pixmapSize(int(std::lround(m_dotRadius * 1.1 * 2 + px(5))))
    , m_pulse(1.0f, easeOutCubicSqrt, [this] { onPulseStep(); })
{
    setCheckedText(QWidget::tr("Stop record"));
    updateText();
    iconButton()->setCheckable(true);
    m_growing = false;
    m_pulse.animate(m_pulse.value(), Small, PulseMs);
    drawDot();
    connect(iconButton(), &IconButton::toggled, this, &CallPanelRecordButton::onToggled);
}

CallPanelRecordButton::~CallPanelRecordButton()
{
    // The pulse's callback paints through this object, so it is stopped before the members go.
    m_pulse.stop();
}

// The ring scales with the pulse, while the gap to the dot stays px(3): for a radius of 10 and
// px(3) as 3, scale 0.9 gives a ring of 18 and a dot of 12, scale 1.1 gives 22 and 16.
void CallPanelRecordButton::drawDot()
{
    QPixmap pixmap(m_pixmapSize, m_pixmapSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const float s = m_pulse.value();
    const QPointF centre(pixmap.width() / 2.0, pixmap.height() / 2.0);
    const double ring = 2.0 * m_dotRadius * s;
    const double dot = 2.0 * (m_dotRadius * s - px(3));
    QPen pen(Qt::white, 1.5 * px(1), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(centre.x() - ring / 2, centre.y() - ring / 2, ring, ring));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(252, 36, 71));
    p.drawEllipse(QRectF(centre.x() - dot / 2, centre.y() - dot / 2, dot, dot));
    // Painting must end before the pixmap is handed on.
    p.end();
    iconButton()->setIcons(StylePixmap(pixmap, false, 1.0f), StylePixmap());
}

void CallPanelRecordButton::onPulseStep()
{
    // While recording the pulse turns at each end; stopped, it rests once it reaches the small end.
    if (m_pulse.isFinished() && iconButton()->isChecked()) {
        m_growing = !m_growing;
        m_pulse.animate(m_pulse.value(), m_growing ? Large : Small, PulseMs);
    } else if (m_pulse.isFinished() && m_pulse.value() != Small) {
        m_growing = false;
        m_pulse.animate(m_pulse.value(), Small, PulseMs);
    }
    drawDot();
    iconButton()->update();
}

// Unchecking needs no action: the running half period finishes and onPulseStep then leads to the
// small end.
void CallPanelRecordButton::onToggled(bool checked)
{
    if (checked) {
        m_growing = true;
        m_pulse.animate(m_pulse.value(), Large, PulseMs);
    }
}

} // namespace cvd::gui
