#include "gui/widgets/popups/popupdelegate.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

PopupDelegate::PopupDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

void PopupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected && hovered) {
        painter->fillRect(r, guiStyle().color(ColorSlot::SelectedRow).darker(105).color());
    } else if (selected) {
        painter->fillRect(r, guiStyle().color(ColorSlot::SelectedRow).brush());
    } else if (hovered) {
        painter->fillRect(r, guiStyle().color(ColorSlot::HoveredRow).brush());
    }
    const QRect textRect = r.adjusted(px(5), px(5), -px(10), -px(5));
    const StyleFont font(px(14), 0, 0);
    painter->setFont(font->font);
    painter->setPen(guiStyle().color(ColorSlot::DialogText).pen());
    const QString text =
        font->metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

QSize PopupDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(30));
}

} // namespace cvd::gui
