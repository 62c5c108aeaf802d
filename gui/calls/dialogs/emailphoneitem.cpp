/*
 * Paints one guest as two lines, the text above a caption that is the same for both kinds.
 */
#include "gui/calls/dialogs/emailphoneitem.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QCoreApplication>
#include <QPainter>

namespace cvd::gui {

EmailPhoneItem::EmailPhoneItem(TileLayout* layout, const QString& text, qint32 kind)
    : TileLayoutItem(layout, -1, -1, false)
    , m_text(text)
    , m_kind(kind)
{
    setHoverable(true);
}

void EmailPhoneItem::paint(QPainter& painter)
{
    // At a scale of 1 an item 48 high keeps 40 for the two lines, which are pushed to its top and
    // bottom edges.
    const QRect area = geometry().adjusted(0, px(4), 0, -px(4));
    // Keeps the font and pen changes from reaching whatever is painted next.
    painter.save();
    painter.setFont(StyleFont(px(14), 0, 1)->font);
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, m_text);
    painter.setFont(StyleFont(px(13), 0, 1)->font);
    painter.setPen(guiStyle().color(ColorSlot::SecondaryText).color());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom,
                     QCoreApplication::translate("cvd::gui::EmailPhoneItem", "Email / Phone"));
    painter.restore();
}

} // namespace cvd::gui
