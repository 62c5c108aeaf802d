/*
 * Draws a clickable strip with a centred caption and a close button at its right edge. A press
 * followed by a release emits clicked(), with m_pressed carrying the state between the two events.
 * Enter and leave events set m_hovered, which picks the painted background, and give the close
 * button a matching tint.
 */
#include "gui/history/reportspambar.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

ReportSpamBar::ReportSpamBar(QWidget* parent)
    : CVAnimatedWidget(parent)
    , m_close(new IconButton(this, *guiStyle().icon(IconSlot::SearchClear), px(40),
                             guiStyle().color(ColorSlot::BlueGrey), 0, guiStyle().color(ColorSlot::Accent)))
{
    m_close->setTint(true, StyleColor(Qt::white));
    m_close->setAccessibleName(tr("Close"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Report Spam"));
    connect(m_close, &IconButton::clicked, this, &ReportSpamBar::closed);
}

void ReportSpamBar::resizeEvent(QResizeEvent*)
{
    const QSize size = m_close->sizeHint();
    m_close->setGeometry(width() - size.width(), (height() - size.height()) / 2, size.width(), size.height());
}

void ReportSpamBar::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    m_close->setTint(true, guiStyle().color(ColorSlot::LightGreyBackground));
    update();
}

void ReportSpamBar::leaveEvent(QEvent*)
{
    m_hovered = false;
    // A press doesn't outlast a leave event: a release arriving after it emits nothing.
    m_pressed = false;
    m_close->setTint(true, StyleColor(Qt::white));
    update();
}

void ReportSpamBar::mousePressEvent(QMouseEvent*)
{
    m_pressed = true;
}

void ReportSpamBar::mouseReleaseEvent(QMouseEvent*)
{
    if (m_pressed) {
        // Cleared before the signal, so slots already find the bar back in its unpressed state.
        m_pressed = false;
        emit clicked();
    }
}

void ReportSpamBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // While this returns true the bar's own drawing is skipped for that frame.
    if (paintAnimation(painter)) {
        return;
    }
    painter.fillRect(rect(), m_hovered ? guiStyle().color(ColorSlot::LightGreyBackground).color()
                                       : QColor(Qt::white));
    painter.setPen(guiStyle().color(ColorSlot::Separator).color());
    // The last pixel row: y is 34 for a height of 35.
    painter.drawLine(0, height() - 1, width(), height() - 1);
    painter.setFont(StyleFont(px(15), 0, 0)->font);
    painter.setPen(guiStyle().color(ColorSlot::InputError).color());
    painter.drawText(rect(), Qt::AlignCenter, tr("Report Spam"));
}

} // namespace cvd::gui
