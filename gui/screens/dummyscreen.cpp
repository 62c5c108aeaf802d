/*
 * Paints a centred logo with a line of text below it on white, and reports the first such paint
 * through firstPainted().
 */
#include "gui/screens/dummyscreen.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

#include <utility>

namespace cvd::gui {

DummyScreen::DummyScreen(QWidget* window)
    : AbstractScreen(window)
{
    setAccessibleName(tr("Connecting..."));
}

void DummyScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    painter.fillRect(rect(), Qt::white);
    // Without a logo the text starts at mid-height; with one, px(16) below its lower edge.
    int textTop = height() / 2;
    if (const StylePixmap* logo = guiStyle().icon(IconSlot::AppLogo); logo != nullptr && !logo->isNull()) {
        QRect place = logo->rect();
        place.moveCenter(rect().center());
        painter.drawPixmap(place.topLeft(), logo->pixmap());
        textTop = place.bottom() + 1 + px(16);
    }
    const StyleFont font(px(14), 0, 0);
    painter.setFont(font->font);
    painter.setPen(guiStyle().color(ColorSlot::SecondaryText).color());
    painter.drawText(QRect(0, textTop, width(), font->height), Qt::AlignHCenter | Qt::AlignTop,
                     tr("Connecting..."));
    // The exchange returns the old flag, so only the first full paint emits. Paints taken over by
    // paintAnimation() return earlier and don't count.
    if (!std::exchange(m_painted, true)) {
        emit firstPainted();
    }
}

} // namespace cvd::gui
