/*
 * Paints a session row from both ends: title and date hang from the top edge, details and location
 * are stacked up from the bottom edge. The date is measured first because the widths of the title
 * and the details depend on it.
 */
#include "gui/style/sessionrowpainting.h"

#include "gui/style/guistyle.h"
#include "gui/text/richtext.h"

#include <QCoreApplication>
#include <QPainter>

namespace cvd::gui {

void paintAuthSessionRow(QPainter& painter, const QRect& rect, const QString& title, const QString& details,
                         const QString& date, const QString& location, bool current)
{
    const GuiStyle& style = guiStyle();
    const StyleFont& titleFont = style.font(FontSlot::RowTitle);
    const StyleFont& textFont = style.font(FontSlot::InputTitle);
    const int dateWidth = textFont->metrics.horizontalAdvance(date);
    // drawText takes a baseline, and title and date share this one although their fonts differ.
    const int baseline = rect.top() + titleFont->ascent;

    // Leaves room for the date and a gap, so a long title is elided before it reaches the date.
    const int titleWidth = rect.width() - style.metric(Metric::Spacing9) - dateWidth;
    painter.setPen(Qt::black);
    painter.setFont(titleFont->font);
    painter.drawText(rect.left(), baseline, titleFont->metrics.elidedText(title, Qt::ElideRight, titleWidth));

    painter.setPen(style.color(current ? ColorSlot::Accent : ColorSlot::SecondaryText).pen());
    painter.setFont(textFont->font);
    painter.drawText(rect.left() + rect.width() - dateWidth, baseline, date);

    painter.setPen(style.color(ColorSlot::SecondaryText).pen());
    // One more than QRect::bottom(). With top 0, height 65 and line height 15, the details start
    // at 35 and the location at 50.
    const int bottom = rect.top() + rect.height();
    const int lineHeight = textFont->height;
    const RichText detailsText(textFont, details, RichTextOptions{});
    detailsText.paintElided(painter, rect.left(), bottom - 2 * lineHeight, rect.width() - dateWidth, 1);
    const RichText locationText(
        textFont,
        location.isEmpty() ? QCoreApplication::translate("SessionRow", "unknown location") : location,
        RichTextOptions{});
    locationText.paintElided(painter, rect.left(), bottom - lineHeight, rect.width(), 1);
}

} // namespace cvd::gui
