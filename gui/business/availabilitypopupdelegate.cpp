#include "gui/business/availabilitypopupdelegate.h"

#include "gui/business/availabilityicons.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int AvailableForRow = 1;

} // namespace

AvailabilityPopupDelegate::AvailabilityPopupDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QColor AvailabilityPopupDelegate::background(int row, bool selected, bool hovered)
{
    const QColor selection = guiStyle().color(ColorSlot::SelectedRow).color();
    if (row == AvailableForRow) {
        return selected ? selection : QColor();
    }
    if (selected) {
        return hovered ? StyleColor(selection).darker(105).color() : selection;
    }
    return hovered ? guiStyle().color(ColorSlot::HoveredRow).color() : QColor();
}

void AvailabilityPopupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const QColor fill = background(index.row(), option.state & QStyle::State_Selected,
                                   option.state & QStyle::State_MouseOver);
    if (fill.isValid()) {
        painter->fillRect(option.rect, fill);
    }
    const QRect content = option.rect.adjusted(px(5), px(5), -px(10), -px(5));
    int left = content.left();
    if (const StylePixmap* icon = availabilityIcon(index.row()); icon != nullptr && !icon->isNull()) {
        painter->drawPixmap(left, content.top() + (content.height() - icon->height()) / 2, icon->pixmap());
        left += icon->width() + px(12);
    }
    const StyleFont font(px(12), 0, 0);
    painter->setFont(font->font);
    painter->setPen(guiStyle().color(ColorSlot::DialogText).color());
    const QRect textRect(left, content.top(), content.right() - left, content.height());
    painter->drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter,
        font->metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width()));
}

QSize AvailabilityPopupDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(30));
}

} // namespace cvd::gui
