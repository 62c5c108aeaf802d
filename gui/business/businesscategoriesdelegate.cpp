#include "gui/business/businesscategoriesdelegate.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelbusinesscategories.h"

#include <QPainter>

namespace cvd::gui {

void BusinessCategoriesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const int margin = px(6);
    const QRect text = option.rect.adjusted(margin, margin, -margin, -margin);
    const StyleFont font(px(13), 0, 0);
    const QString name = font->metrics.elidedText(index.data(ModelBusinessCategories::NameRole).toString(),
                                                  Qt::ElideRight, text.width());
    painter->save();
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect, guiStyle().color(ColorSlot::HoveredRow).color());
    }
    painter->setFont(font->font);
    painter->setPen(Qt::black);
    painter->drawText(text.left(), text.top() + font->metrics.ascent(), name);
    painter->restore();
}

QSize BusinessCategoriesDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {-1, px(30)};
}

} // namespace cvd::gui
